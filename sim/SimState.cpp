// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/SimState.h"

#include <algorithm>
#include <ctime>

#include "settings/FileIo.h"

namespace kbln::sim {

namespace {

// Turns the recorder's memory into one flat file and back: the magic text, the time of saving in 8
// bytes, then settings, storage, RAM and clock. No lengths are stored between the parts, so
// `SaveState` and `LoadState` must keep the same order. The total size is fixed, and loading
// checks it and the magic before it touches the model.
constexpr char kMagic[] = "KBLN04-SIM-STATE-1\n";
// Leaves out the literal's closing NUL, which is not written to the file.
constexpr std::size_t kMagicSize = sizeof kMagic - 1;

std::size_t StateSize() {
    return kMagicSize + 8 + RecorderMemory::SettingsSize + RecorderMemory::StorageSize +
           RecorderMemory::RamSize + RecorderMemory::ClockSize;
}

void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::vector<std::uint8_t>::const_iterator Take(std::vector<std::uint8_t>::const_iterator at,
                                               std::vector<std::uint8_t>& into) {
    // The target's present size decides how much is read, so the model's areas must already have
    // their full sizes.
    std::copy_n(at, into.size(), into.begin());
    return at + static_cast<std::ptrdiff_t>(into.size());
}

}  // namespace

bool SaveState(const std::string& path, RecorderModel& model, std::string& error) {
    // Must come before the copies below, as the clock bytes are saved with the rest.
    model.SyncClockBytes();
    const RecorderMemory& m = model.Memory();
    std::vector<std::uint8_t> out(kMagic, kMagic + kMagicSize);
    const auto savedAt = static_cast<std::int64_t>(std::time(nullptr));
    // Low byte first whatever the machine: 0x0102 is written as 02 01 and six zeros.
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(savedAt >> (8 * i)));
    Append(out, m.settings);
    Append(out, m.storage);
    Append(out, m.ram);
    Append(out, m.clock);
    return WriteFileAtomically(path, out, error);
}

bool LoadState(const std::string& path, RecorderModel& model, std::string& error) {
    std::vector<std::uint8_t> in;  // one byte more than a state shows a file too long
    if (ReadFilePrefix(path, StateSize() + 1, in, error) != FileStatus::Ok) return false;
    // The size is compared first, so the magic is not looked for beyond the end of a short file.
    if (in.size() != StateSize() || !std::equal(kMagic, kMagic + kMagicSize, in.begin())) {
        error = path + ": not a simulator state file";
        return false;
    }
    auto at = in.cbegin() + static_cast<std::ptrdiff_t>(kMagicSize);
    std::int64_t savedAt = 0;
    for (int i = 7; i >= 0; --i) savedAt = savedAt << 8 | at[i];
    at += 8;
    RecorderMemory& m = model.Memory();
    at = Take(at, m.settings);
    at = Take(at, m.storage);
    at = Take(at, m.ram);
    Take(at, m.clock);
    // Saved at 1000 and loaded at 1060, the clock moves on 60 seconds; if the computer's clock was
    // set back to 940, it moves on 0, not -60.
    model.RestartClock(std::max<long long>(0, static_cast<long long>(std::time(nullptr)) - savedAt));
    return true;
}

}  // namespace kbln::sim
