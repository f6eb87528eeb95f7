// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/LiveSampler.h"

#include <QString>

#include <utility>

#include "windows/Measurements.h"

namespace kbln {

void LiveSampler::Start(std::size_t wanted, Value value, Seen progress, Seen done) {
    Abandon();
    sample_ = LiveSample(wanted);
    value_ = std::move(value);
    progress_ = std::move(progress);
    done_ = std::move(done);
    ticks_ = connect(&TheMeasurements(), &Measurements::Measured, this, [this] { Measured(); });
}

void LiveSampler::Abandon() {
    disconnect(ticks_);
    ticks_ = {};
    handingOver_ = false;
}

void LiveSampler::Measured() {
    const CraneState& live = TheCraneState();
    sample_.Take(value_(live), live);
    if (progress_) progress_(sample_);
    if (!sample_.Complete()) return;
    disconnect(ticks_);
    ticks_ = {};
    handingOver_ = true;
    // The window judges the sample after the measurement's tick is through,
    // so that a box it shows does not hold the next measurement back; the
    // sampling lasts until then, and a window closed meanwhile judges nothing.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!std::exchange(handingOver_, false)) return;
            const Seen done = std::move(done_);
            const LiveSample taken = sample_;  // `done` may start the next sample
            done(taken);
        },
        Qt::QueuedConnection);
}

QString LiveSampler::UnsteadyVoltage(const LiveSample& sample, long double steadySpread) {
    const auto volts = [](long double v, int decimals) { return QString::number(static_cast<double>(v), 'f', decimals); };
    return QStringLiteral("Напряжение не установилось: за %1 измерений от %2 до %3 V, разброс %4 V больше %5 V. "
                          "Ничего не записано. Дождитесь, пока стрела и груз успокоятся, и запишите снова.")
        .arg(QString::number(sample.Count()), volts(sample.Lowest(), 3), volts(sample.Highest(), 3),
             volts(sample.Spread(), 3), volts(steadySpread, 3));
}

QString LiveSampler::Counting(const LiveSample& sample) {
    return QStringLiteral("Измерение: %1 из %2…").arg(sample.Count()).arg(sample.Wanted());
}

}  // namespace kbln
