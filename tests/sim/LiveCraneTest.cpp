// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/LiveCrane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "settings/Layout.h"
#include "settings/Real24.h"
#include "sim/CraneModel.h"

namespace kbln::sim {
namespace {

constexpr DateTime kStart{2024, 5, 6, 8, 0, 0};
constexpr double kHour = 3600.0;
// A four-byte cell with all bits set is erased, not a count.
constexpr std::uint32_t kBlank = 0xFFFFFFFF;

std::uint32_t Dword(const std::vector<std::uint8_t>& space, std::size_t address) {
    return GetLe(space, address, 4);
}
std::uint16_t Word(const std::vector<std::uint8_t>& space, std::size_t address) {
    return static_cast<std::uint16_t>(GetLe(space, address, 2));
}
long double Real24At(const std::vector<std::uint8_t>& space, std::size_t address) {
    return DecodeReal24(space[address], space[address + 1], space[address + 2]);
}
std::uint32_t RamCounter(const RecorderMemory& m, RamCounterSlot slot) {
    return Dword(m.ram, RamAddr::RamCounter(static_cast<int>(slot)));
}
// Sum of a histogram block's counts, cells still erased left out.
std::uint32_t HistogramTotal(const RecorderMemory& m, int block) {
    std::uint32_t total = 0;
    for (int i = 0; i < StorageAddr::HistogramCounts; ++i) {
        const std::uint32_t count = Dword(m.storage, StorageAddr::HistogramCount(block, i));
        // Adding an erased cell would wrap the sum and lower it by one instead of leaving it
        // unchanged.
        if (count != kBlank) total += count;
    }
    return total;
}
int NewestRecord(const RecorderMemory& m) {
    const int next = Word(m.ram, RamAddr::LogWriteIndex);
    // The index names the slot to be written next, so the newest record is one before it. Adding
    // the record count first keeps the result from going negative: index 0 gives the last slot.
    return (next + StorageAddr::LogRecordCount - 1) % StorageAddr::LogRecordCount;
}
// The stamp is copied out of storage into a clock record and decoded; callers must check for an
// empty result before using it.
std::optional<DateTime> RecordStamp(const RecorderMemory& m, int record) {
    ClockRecord clock;
    const auto at = m.storage.begin() + StorageAddr::LogRecord(record) + StorageAddr::LogStamp;
    std::copy(at, at + clock.size(), clock.begin());
    return DecodeClockRecord(clock);
}

// A crane on a recorder whose statistics and log were just cleared, run in
// the simulator's 0.1 s steps with the recorder clock following.
class LiveCraneTest : public ::testing::Test {
protected:
    // Counters and histograms begin at zero, so tests can compare them directly with what they
    // counted themselves.
    LiveCraneTest() {
        for (int k = 0; k < StorageAddr::CounterAreaWords; ++k)
            PutLe(memory.storage, StorageAddr::CounterArea + 4 * k, 0, 4);
        for (int k = 0; k < StorageAddr::HistogramBlocks * 16; ++k)
            PutLe(memory.storage, StorageAddr::LoadHistograms + 4 * k, 0, 4);
    }

    // Runs for `seconds`, calling `afterStep` after every step.
    template <class AfterStep>
    void Run(double seconds, AfterStep afterStep) {
        // Dividing by a step of 0.1 can land just under a whole number, and truncation would then
        // lose a step.
        const long long steps = std::llround(seconds / LiveCrane::StepSeconds);
        for (long long k = 0; k < steps; ++k) {
            // Time is kept as a whole number of tenths across calls to Run, so no rounding error
            // builds up. The clock shows full seconds: after 25 steps it stands 2 s past the
            // start. The division by 10 relies on the 0.1 s step.
            ++tenths_;
            now = AddSeconds(kStart, tenths_ / 10);
            crane.Advance(memory, LiveCrane::StepSeconds, now);
            // The hook runs after the crane has written its words and sees the same time in now. A
            // failed ASSERT inside a hook leaves only the hook, and the run goes on.
            afterStep();
        }
    }
    void Run(double seconds) {
        Run(seconds, [] {});
    }
    long double LoadPercent() const { return Real24At(memory.ram, RamAddr::CurrentLoadPercent); }

    RecorderMemory memory;
    // The fixed seed makes each run repeatable, so limits such as a least number of cycles give
    // the same verdict every time.
    LiveCrane crane{7};
    DateTime now = kStart;

private:
    long long tenths_ = 0;
};

TEST_F(LiveCraneTest, SameSeedGivesTheSameRecorderAndAnotherSeedAnother) {
    // Both copies are taken after the constructor has cleared the counters and before any step, so
    // the three cranes start from equal memory and differ only in seed.
    RecorderMemory twin = memory, other = memory;
    LiveCrane twinCrane{7}, otherCrane{8};
    Run(600, [&] {
        twinCrane.Advance(twin, LiveCrane::StepSeconds, now);
        otherCrane.Advance(other, LiveCrane::StepSeconds, now);
    });
    EXPECT_EQ(twin.ram, memory.ram);
    EXPECT_EQ(twin.storage, memory.storage);
    EXPECT_NE(other.ram, memory.ram);
}

TEST_F(LiveCraneTest, NeverTouchesTheSettings) {
    for (std::size_t a = 0; a < memory.settings.size(); ++a) memory.settings[a] = static_cast<std::uint8_t>(a * 7);
    const auto before = memory.settings;
    Run(kHour / 2);
    EXPECT_EQ(memory.settings, before);
}

// Converter words stay within 12 bits, the reference word reads the 10 V
// supply, and every sensor moves across its range as the crane works.
TEST_F(LiveCraneTest, SensorWordsStayInRangeAndSweepAsTheCraneWorks) {
    struct Channel {
        std::uint16_t address;
        double lowRatio, highRatio, minSweep;
        // These start at the wrong ends on purpose, so the first ratio seen replaces them both
        // unless it lies outside 0 to 1.
        double seenLow = 1, seenHigh = 0;
    };
    Channel channels[] = {
        {RamAddr::LengthWord, 0.1, 0.9, 0.4},
        {RamAddr::AngleWord, 0.1, crane::AngleSensorRatio(crane::MaxWorkAngle), 0.3},
        {RamAddr::AzimuthWord, 0.05, 0.95, 0.6},
        {RamAddr::LoadSensorWord, 0.1, 0.9, 0.05},
        {RamAddr::RodPressureWord, 0.1, 0.9, 0.01},
    };
    Run(kHour, [&] {
        for (int k = 0; k < 8; ++k) ASSERT_LE(Word(memory.ram, RamAddr::RefWord + 2 * k), crane::MaxCount);
        const double ref = Word(memory.ram, RamAddr::RefWord);
        ASSERT_NEAR(ref, 4000, 40);
        for (Channel& c : channels) {
            // Sensor words are judged as a share of the reference word, so a drift of the supply
            // that moves both cancels out.
            const double ratio = Word(memory.ram, c.address) / ref;
            c.seenLow = std::min(c.seenLow, ratio);
            c.seenHigh = std::max(c.seenHigh, ratio);
        }
        ASSERT_EQ(memory.ram[RamAddr::Inputs] & 1, 0) << "bit 0 is not a channel";
    });
    for (const Channel& c : channels) {
        SCOPED_TRACE(c.address);
        // The margin of 0.002 is 8 counts at a reference of 4000, room for noise at the ends of
        // the range.
        EXPECT_GE(c.seenLow, c.lowRatio - 0.002);
        EXPECT_LE(c.seenHigh, c.highRatio + 0.002);
        EXPECT_GE(c.seenHigh - c.seenLow, c.minSweep);
    }
}

TEST_F(LiveCraneTest, EveryFinishedCycleIsCountedOnceInEveryPlace) {
    Run(kHour);
    const std::uint32_t cycles = Dword(memory.storage, StorageAddr::TotalCycles);
    EXPECT_GE(cycles, 15u) << "a crane at work finishes a cycle every few minutes";
    EXPECT_EQ(HistogramTotal(memory, 0), cycles);
    EXPECT_EQ(HistogramTotal(memory, 1), cycles);
    EXPECT_EQ(RamCounter(memory, RamCounterSlot::Cycles), cycles);
    // 36000 steps of 0.1 s must add up to exactly 3600 s, with no step lost or counted twice.
    EXPECT_EQ(RamCounter(memory, RamCounterSlot::OperatingSeconds), 3600u);
    const std::uint32_t loaded = RamCounter(memory, RamCounterSlot::LoadedSeconds);
    // Asks for more than 15 s under load per cycle on average; 15 cycles need over 225 s.
    EXPECT_GT(loaded, 60u * cycles / 4);
    EXPECT_LT(loaded, 3600u);
}

// Each cycle lands in the bar of its highest load percentage (bar i holds
// 10 i % up to 10 (i + 1) %), and the characteristic number grows by the cube
// of that peak over the rated capacity.
TEST_F(LiveCraneTest, CycleGoesIntoTheBarOfItsPeak) {
    long double peak = 0, expectedCharacteristic = 0;
    int overloads = 0;
    std::uint32_t cycles = 0;
    std::vector<std::uint32_t> bars(StorageAddr::HistogramCounts, 0);
    Run(4 * kHour, [&] {
        // The peak is updated before looking for a finished cycle, so the percentage of the
        // finishing step still belongs to that cycle. It is reset only after the cycle has been
        // booked.
        peak = std::max(peak, LoadPercent());
        if (Dword(memory.storage, StorageAddr::TotalCycles) == cycles) return;
        ++cycles;
        // A peak of 47 % goes to bar 4; anything beyond the scale is held in the last bar.
        const int bar = std::min(static_cast<int>(peak / 10), StorageAddr::HistogramCounts - 1);
        ++bars[bar];
        for (int i = 0; i < StorageAddr::HistogramCounts; ++i)
            ASSERT_EQ(Dword(memory.storage, StorageAddr::HistogramCount(0, i)), bars[i]) << "bar " << i;
        // A peak of 50 % adds 0.125 * 256 = 32, and one of 100 % adds 256. The stored number is an
        // integer, hence the tolerance of half a unit per cycle below.
        expectedCharacteristic += std::pow(peak / 100, 3) * 256;
        overloads += peak >= 100;
        peak = 0;
    });
    // Bars from 11 up hold peaks of 110 % and more; bars 1 to 9 in the next check hold 10 % up to
    // 100 %.
    EXPECT_GT(std::accumulate(bars.begin() + 11, bars.end(), 0u), 0u) << "now and then beyond the rating";
    EXPECT_GT(std::accumulate(bars.begin() + 1, bars.begin() + 10, 0u), cycles / 2);
    EXPECT_EQ(RamCounter(memory, RamCounterSlot::OverloadCycles), static_cast<std::uint32_t>(overloads));
    EXPECT_NEAR(Dword(memory.storage, StorageAddr::CharacteristicNumber), expectedCharacteristic,
                0.5 * cycles + 1);
}

TEST_F(LiveCraneTest, CurrentLoadPercentIsTheLoadOverTheRatedCapacity) {
    int loadedSteps = 0;
    Run(kHour, [&] {
        const CranePose& pose = crane.Pose();
        const double capacity =
            crane::RatedCapacity(pose.boomLength, crane::Radius(pose.boomLength, pose.boomAngle));
        // The tolerance grows with the value, from 0.0001 at no load to about 0.01 at 100 %. The
        // constant part is needed because a purely relative bound would be zero for an empty hook.
        ASSERT_NEAR(LoadPercent(), pose.load / capacity * 100, 1e-4 * (1 + LoadPercent()));
        loadedSteps += pose.load > 0;
    });
    EXPECT_GT(loadedSteps, 1000);
}

// Started near the end of the log, the index wraps to record 0; every record
// written is either a cycle or a change of the one-shot inputs.
TEST_F(LiveCraneTest, LogRecordsAreWellFormedAndTheIndexWraps) {
    constexpr int kFirst = 1950;
    PutLe(memory.ram, RamAddr::LogWriteIndex, kFirst, 2);
    // Only the first byte of a record is marked. A written record has bit 7 clear there, so 0xFF
    // tells the untouched slots apart.
    for (int n = 0; n < StorageAddr::LogRecordCount; ++n) memory.storage[StorageAddr::LogRecord(n)] = 0xFF;
    int inputChanges = 0;
    std::uint8_t inputs = memory.ram[RamAddr::Inputs];
    Run(kHour, [&] {
        ASSERT_LT(Word(memory.ram, RamAddr::LogWriteIndex), StorageAddr::LogRecordCount);
        // Several channels changing in one step count once, as they share one log record.
        inputChanges += memory.ram[RamAddr::Inputs] != inputs;
        inputs = memory.ram[RamAddr::Inputs];
    });
    int written = 0;
    for (int n = 0; n < StorageAddr::LogRecordCount; ++n) {
        const std::size_t at = StorageAddr::LogRecord(n);
        if (memory.storage[at] == 0xFF) continue;
        SCOPED_TRACE(n);
        ++written;
        EXPECT_EQ(memory.storage[at] & 0x80, 0);
        const auto stamp = RecordStamp(memory, n);
        ASSERT_TRUE(stamp.has_value());
        EXPECT_GE(SecondsBetween(kStart, *stamp), 0);
        EXPECT_GE(SecondsBetween(*stamp, now), 0);
        const long double length = Real24At(memory.storage, at + StorageAddr::LogBoomLength);
        // The slack of 1e-3 allows for rounding when a length is stored as a Real24.
        EXPECT_GE(length, crane::MinBoomLength - 1e-3);
        EXPECT_LE(length, crane::MaxBoomLength + 1e-3);
        EXPECT_GT(Real24At(memory.storage, at + StorageAddr::LogRadius), 0);
        EXPECT_LT(Real24At(memory.storage, at + StorageAddr::LogRadius), crane::MaxBoomLength);
        EXPECT_GE(Real24At(memory.storage, at + StorageAddr::LogLoad), 0);
        EXPECT_GE(Real24At(memory.storage, at + StorageAddr::LogLoadPercent), 0);
        const long double azimuth = Real24At(memory.storage, at + StorageAddr::LogAzimuth);
        EXPECT_GE(azimuth, 0);
        EXPECT_LT(azimuth, 360);
    }
    const std::uint32_t cycles = Dword(memory.storage, StorageAddr::TotalCycles);
    // This counts slots, not writes, so it holds only while the run writes no more than one full
    // log and overwrites none of its own records.
    EXPECT_EQ(written, static_cast<int>(cycles) + inputChanges);
    EXPECT_GT(written, StorageAddr::LogRecordCount - kFirst) << "the log should have wrapped";
    EXPECT_EQ(Word(memory.ram, RamAddr::LogWriteIndex), (kFirst + written) % StorageAddr::LogRecordCount);
}

TEST_F(LiveCraneTest, InputChangeIsLoggedAtOnceWithTheActiveChannels) {
    std::uint8_t inputs = memory.ram[RamAddr::Inputs], everOn = 0;
    std::uint32_t switchOns = 0;
    Run(2 * kHour, [&] {
        const std::uint8_t current = memory.ram[RamAddr::Inputs];
        everOn |= current;
        if (current == inputs) return;
        // Counts only bits that went from 0 to 1: from 0x02 to 0x0C two channels switch on, and
        // the one switching off adds nothing.
        switchOns += std::popcount(static_cast<unsigned>(current & ~inputs));
        inputs = current;
        const int newest = NewestRecord(memory);
        // Bit 0 is no channel and is shifted out, so inputs of 0x06 are logged as 0x03. The check
        // also requires the input record to be the last one written in its step.
        ASSERT_EQ(memory.storage[StorageAddr::LogRecord(newest)], current >> 1);
        ASSERT_EQ(RecordStamp(memory, newest), now);
    });
    EXPECT_EQ(everOn, 0xFE) << "every channel 1..7 switches on now and then";
    EXPECT_EQ(RamCounter(memory, RamCounterSlot::ChannelSwitchOns), switchOns);
}

// An erased recorder: storage and RAM all ones. Counters start from 0 when
// first counted, the log from record 0.
TEST_F(LiveCraneTest, ErasedRecorderCountsFromZero) {
    std::fill(memory.storage.begin(), memory.storage.end(), 0xFF);
    std::fill(memory.ram.begin(), memory.ram.end(), 0xFF);
    Run(kHour);
    const std::uint32_t cycles = Dword(memory.storage, StorageAddr::TotalCycles);
    EXPECT_GE(cycles, 15u);
    EXPECT_LT(cycles, 1000u);
    EXPECT_EQ(HistogramTotal(memory, 0), cycles);
    EXPECT_EQ(HistogramTotal(memory, 1), cycles);
    EXPECT_EQ(RamCounter(memory, RamCounterSlot::Cycles), cycles);
    EXPECT_EQ(RamCounter(memory, RamCounterSlot::OperatingSeconds), 3600u);
    // 256 * 8 is what a peak of 200 % adds, so the average cycle must stay below that. A sum begun
    // from the erased value would be far above it.
    EXPECT_LT(Dword(memory.storage, StorageAddr::CharacteristicNumber), 256u * 8 * cycles);
    const int next = Word(memory.ram, RamAddr::LogWriteIndex);
    // Input changes are logged as well as cycles, so the index must be ahead of the cycle count.
    EXPECT_GT(next, static_cast<int>(cycles));
    for (int n = 0; n < next; ++n) EXPECT_LT(memory.storage[StorageAddr::LogRecord(n)], 0x80) << n;
    // The slot at the index is still erased, which shows that the log began at record 0 and has
    // not wrapped.
    EXPECT_EQ(memory.storage[StorageAddr::LogRecord(next)], 0xFF);
}

// No time passing (also a clock that went backwards or a NaN) writes the
// words and registers nothing.
TEST_F(LiveCraneTest, AdvanceWithoutTimeOnlyWritesTheWords) {
    // NaN fails every ordered comparison, so it needs its own case besides zero and negative time.
    for (double seconds : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(seconds);
        RecorderMemory fresh;
        LiveCrane idle{3};
        const auto storage = fresh.storage;
        idle.Advance(fresh, seconds, kStart);
        EXPECT_EQ(fresh.storage, storage);
        EXPECT_NEAR(Word(fresh.ram, RamAddr::RefWord), 4000, 40);
        EXPECT_EQ(Word(fresh.ram, RamAddr::LogWriteIndex), 0);
    }
}

// A held crane still reads differently from one step to the next (noise, the
// supply's wander, the oil warming) and counts its operating time; a steady
// one reads the very same RAM every step, and nothing is registered, for an
// hour and after a move commanded meanwhile.
TEST_F(LiveCraneTest, ASteadyCraneReadsTheSameEveryTime) {
    crane.MoveTo(20, 45, 90);
    Run(60);
    ASSERT_TRUE(crane.StandsAsCommanded());
    const auto held = memory.ram;
    Run(60);
    // The crane already stands still here, so the difference comes from the live effects and not
    // from movement.
    EXPECT_NE(memory.ram, held);

    crane.Steady();
    // One second lets the steady readings reach RAM before they are taken as the reference.
    // Storage is copied at the same moment, so whatever was registered earlier does not count.
    Run(1);
    const auto steady = memory.ram;
    const auto storage = memory.storage;
    int differing = 0;
    // Differences are counted rather than asserted, which gives one failure instead of up to
    // 36000.
    Run(kHour, [&] { differing += memory.ram != steady; });
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(memory.storage, storage);

    crane.MoveTo(10, 30, 0);
    Run(60);
    // The snapshot below makes sense only if the move is over; a crane still moving would change
    // its words.
    ASSERT_TRUE(crane.StandsAsCommanded());
    EXPECT_EQ(memory.storage, storage);
    const auto moved = memory.ram;
    Run(60);
    EXPECT_EQ(memory.ram, moved);
    EXPECT_NE(moved, steady);
}

// Garbage everywhere, a clock that makes no sense and a call that asks for
// years at once: the crane goes on and its words stay sane.
TEST_F(LiveCraneTest, SurvivesAnyMemoryContentAndAnyCall) {
    SimRandom noise{99};
    // Settings are left out; only the two spaces the crane writes to are filled with noise.
    for (auto* space : {&memory.ram, &memory.storage})
        for (auto& byte : *space) byte = static_cast<std::uint8_t>(noise.Next());
    const DateTime nonsense{2024, 13, 40, 25, 61, 61};
    // 1e12 s is more than 30000 years, so the call must not work through it step by step. Infinity
    // follows as the extreme case.
    crane.Advance(memory, 1e12, nonsense);
    crane.Advance(memory, std::numeric_limits<double>::infinity(), nonsense);
    // From here the clock is valid again, and ordinary steps must bring the log index and the
    // words back into range.
    Run(600);
    EXPECT_LT(Word(memory.ram, RamAddr::LogWriteIndex), StorageAddr::LogRecordCount);
    EXPECT_NEAR(Word(memory.ram, RamAddr::RefWord), 4000, 40);
    EXPECT_TRUE(std::isfinite(static_cast<double>(LoadPercent())));
}

// The load chart: each row's curve passes through its three points, falls
// with the radius and stays positive as far as the row's boom reaches.
TEST(LiveCraneModel, ChartCurvesPassThroughTheirPointsAndFall) {
    for (const crane::ChartRow& row : crane::LoadChart) {
        SCOPED_TRACE(row.lengthBelow);
        // Half a metre under the row's limit selects this row, since a row applies to booms
        // shorter than its lengthBelow.
        const double length = row.lengthBelow - 0.5;
        for (const crane::ChartPoint& p : row.points)
            EXPECT_NEAR(crane::RatedCapacity(length, p.radius), p.capacity, 1e-9);
        // Closer in than the first point the capacity stays flat at that point's value. That is
        // why the loop below accepts equal neighbours and not only falling ones.
        EXPECT_EQ(crane::RatedCapacity(length, row.points[0].radius - 1), row.points[0].capacity);
        double previous = crane::RatedCapacity(length, 0);
        // The radius cannot exceed the boom, and a row's limit may lie beyond the longest boom, so
        // the smaller of the two ends the sweep.
        for (double radius = 0.5; radius <= std::min(row.lengthBelow, crane::MaxBoomLength); radius += 0.5) {
            const double capacity = crane::RatedCapacity(length, radius);
            EXPECT_LE(capacity, previous) << radius;
            EXPECT_GT(capacity, 0.5) << radius;
            previous = capacity;
        }
    }
}

// Across the working range, 135 % of the rated load keeps the cylinder
// pressure inside the sensor's range, and the pressure grows with the load.
TEST(LiveCraneModel, LoadSensorCoversOverloadsEverywhere) {
    for (double length = crane::MinBoomLength; length <= crane::MaxBoomLength; length += 2.5) {
        for (double angle = 10; angle <= crane::MaxWorkAngle; angle += 5) {
            SCOPED_TRACE(testing::Message() << length << " m, " << angle << " deg");
            const double rated = crane::RatedCapacity(length, crane::Radius(length, angle));
            const double empty = crane::PistonPressureMpa(length, angle, 0, 0.6);
            // A rating of 10 t is tried with 13.5 t. The rating is taken anew at each length and
            // angle, so the overload follows the chart.
            const double full = crane::PistonPressureMpa(length, angle, 1.35 * rated, 2.5);
            EXPECT_GT(empty, 0);
            EXPECT_GT(full, empty);
            EXPECT_LT(full, crane::MaxPressureMpa);
        }
    }
}

}  // namespace
}  // namespace kbln::sim
