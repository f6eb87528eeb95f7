// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/StorageDump.h"

#include "link/Commands.h"
#include "settings/FileCalls.h"
#include "settings/Layout.h"

namespace kbln {

namespace {

using namespace StorageAddr;
namespace Addr = SettingsAddr;

// The names, counters, log index and time stamp of this readout go into the
// storage first, so the dump already holds them. A value whose read failed is
// not written.
void CopyReadoutValues() {
    for (int k = 0; k < Addr::ChannelCount; ++k) {
        std::string name;
        if (ReadString(MemSpace::Settings, Addr::ChannelName(k), Addr::ChannelNameMax, name))
            WriteString(MemSpace::Storage, ChannelNameCopy(k), name, Addr::ChannelNameMax);
    }
    for (int k = 0; k < RamAddr::RamCounterCount; ++k) {
        std::int32_t counter = 0;
        if (ReadDword(MemSpace::Ram, RamAddr::RamCounter(k), counter))
            WriteDword(MemSpace::Storage, RamCounterCopy(k), static_cast<std::uint32_t>(counter));
    }
    std::uint16_t logIndex = 0;
    if (ReadWord(MemSpace::Ram, RamAddr::LogWriteIndex, logIndex)) WriteWord(MemSpace::Storage, LogIndexCopy, logIndex);
    WriteClock(MemSpace::Storage, ReadoutStamp);
}

// The counters of the time since the previous readout start again from zero.
void ResetSinceReadout() {
    WriteDword(MemSpace::Storage, RamCounterCopy(2), 0);
    WriteDword(MemSpace::Storage, ReadoutResetCounter, 0);
    for (int i = 0; i < HistogramCounts; ++i) WriteDword(MemSpace::Storage, HistogramCount(1, i), 0);
    WriteClock(MemSpace::Storage, HistogramStamp(1));
}

// Reads the storage block by block into `file`; stops at the first failure.
void DumpStorage(AtomicFile& file, bool hadFile, const TransferUi& ui, ReadoutOutcome& outcome) {
    for (std::uint32_t a = 0; a < StorageSize; a += 8) {
        ui.Dispatch();
        if (ui.Stopping()) {
            outcome.kind = ReadoutOutcome::Kind::Stopped;
            return;
        }
        std::array<std::uint8_t, 8> block{};
        if (!ReadBlock8(MemSpace::Storage, static_cast<std::uint16_t>(a), block)) {
            outcome.kind = ReadoutOutcome::Kind::ReadFailed;
            outcome.failedAddress = static_cast<int>(a);
            FileError ignored;
            outcome.keptPartial = !hadFile && file.Commit(ignored);
            return;
        }
        if (!file.Append(block.data(), block.size(), outcome.fileError)) {
            outcome.kind = ReadoutOutcome::Kind::FileFailed;
            return;
        }
        ui.Position(static_cast<int>(a * 100 / StorageSize));
    }
    if (!file.Commit(outcome.fileError)) outcome.kind = ReadoutOutcome::Kind::FileFailed;
}

}  // namespace

ReadoutOutcome ReadStorageToFile(const std::string& path, const TransferUi& ui, Replacing replacing) {
    ReadoutOutcome outcome;
    // The file is made before anything is sent, so a file that cannot be made
    // leaves the recorder untouched. A device or FIFO has the bytes read so far
    // already; only a file that was there can be kept whole.
    const bool hadFile = filecalls::Examine(path).kind == filecalls::PathKind::Regular;
    AtomicFile file(path, replacing);
    if (!file.Open(outcome.fileError)) {
        outcome.kind = ReadoutOutcome::Kind::FileFailed;
        return outcome;
    }
    BeginStorageReadout();
    CopyReadoutValues();
    DumpStorage(file, hadFile, ui, outcome);
    if (outcome.kind == ReadoutOutcome::Kind::Done) ResetSinceReadout();
    ui.Position(0);
    outcome.ended = EndStorageReadout();
    return outcome;
}

}  // namespace kbln
