// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window's recording of a live value: from the next measurement on, the
// value each measurement gives goes into a sample until it is complete (or
// the link is lost), and the window is handed the sample to judge and record.
// The engineer sees it count; a window that closes meanwhile gives it up.

#include <QObject>

#include <functional>

#include "measure/LiveSample.h"

namespace kbln {

class LiveSampler : public QObject {
public:
    using Value = std::function<long double(const CraneState&)>;
    using Seen = std::function<void(const LiveSample&)>;

    explicit LiveSampler(QObject* parent) : QObject(parent) {}

    // `progress` after each reading, `done` once with the complete sample.
    void Start(std::size_t wanted, Value value, Seen progress, Seen done);
    // Nothing more is taken and `done` is not called, even for a sample
    // complete and not yet handed over.
    void Abandon();
    // From the start until `done` has been called or the sample abandoned.
    bool Sampling() const { return static_cast<bool>(ticks_) || handingOver_; }

    // "Измерение: 2 из 5…"
    static QString Counting(const LiveSample& sample);
    // What a voltage sample that was not steady showed, and what to do.
    static QString UnsteadyVoltage(const LiveSample& sample, long double steadySpread);

private:
    void Measured();

    LiveSample sample_;
    Value value_;
    Seen progress_, done_;
    QMetaObject::Connection ticks_;
    bool handingOver_ = false;  // complete, `done` still to come
};

}  // namespace kbln
