// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SettingsArea.h"

#include <algorithm>
#include <array>
#include <string>

#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/SettingsCheck.h"
#include "link/Commands.h"
#include "settings/Layout.h"
#include "settings/Transfers.h"
#include "settings/WriteJournal.h"

namespace kbln::ctl {

namespace {

// Moves the settings area between recorder and image and words whatever goes wrong. A whole-area
// read or write runs in an inner block that owns the progress bar; after it comes either the
// interrupt message or the failed address. The fill-in for short files reads block by block
// without a bar and shares the same failure report.
const char* const ReadFailedText = "Ошибка чтения установок !";
const char* const WriteFailedText = "Ошибка записи данных в регистратор !";

// An interrupt takes precedence over the address, since the request then failed because the user
// stopped it. The block-wise fill relies on this test, having none of its own.
void ReportFailedRequest(const char* text, int address) {
    PrintError(text);
    if (InterruptRequested()) PrintError(Tr("interrupted"));
    else PrintError(Format(Tr("the request at settings address {1} failed"), address));
}

}  // namespace

bool ReadSettingsInto(SettingsImage& image, const char* label) {
    int failed = -1;
    {
        TransferProgress progress(label ? label : Tr("reading settings"));  // its bar is wiped before any message
        if (ReadSettingsArea(image, progress.Ui(), &failed)) return true;
    }
    if (InterruptRequested()) {
        PrintError(Tr("interrupted"));
        return false;
    }
    ReportFailedRequest(ReadFailedText, failed);
    return false;
}

std::string WriteCutOffText(std::size_t address) {
    return Format(Tr("the settings write was cut off: the recorder holds the settings being written below address {1} "
                     "and others from there on, which do not fit together: write the settings again"),
                  address);
}

bool TellIfWriteWasCutOff(const SettingsImage& image) {
    // Presence of the optional is the verdict, not its value, so a cut at address 0 would count
    // too.
    const auto at = WriteCutOffAt(image);
    if (at) PrintError(WriteCutOffText(*at));
    return at.has_value();
}

bool WriteSettingsFrom(SettingsImage& image) {
    int failed = -1;
    {
        TransferProgress progress(Tr("writing settings"));
        if (WriteSettingsArea(image, progress.Ui(), &failed)) return true;
    }
    if (InterruptRequested()) {
        PrintError(WriteFailedText);
        PrintError(Tr("interrupted: the recorder holds the new settings only in part"));
        return false;
    }
    // A failure at address 0 had no double word written before it, so `failed > 0` keeps the
    // warning about mixed settings for writes that got further.
    ReportFailedRequest(WriteFailedText, failed);
    // Each double word below the failed address went in: the recorder holds
    // a mix of two settings that its computation must not work with.
    if (failed > 0)
        PrintError(Format(Tr("the recorder now holds the new settings below address {1} and its old ones from there "
                             "on, which do not fit together: write the settings again"),
                          failed));
    return false;
}

bool FillBeyondFile(SettingsImage& image, std::size_t fileLength) {
    // A file that reaches the end of the written range leaves nothing to fetch, so no request goes
    // to the recorder.
    if (fileLength >= SettingsWrittenBytes) return true;
    for (std::size_t a = fileLength / 8 * 8; a < SettingsAddr::TransferLimit; a += 8) {
        std::array<std::uint8_t, 8> block{};
        if (!ReadBlock8(MemSpace::Settings, static_cast<std::uint16_t>(a), block)) {
            // The first failed block ends the loop; blocks fetched before it stay in `image`, so
            // after false the image is only partly filled.
            ReportFailedRequest(ReadFailedText, static_cast<int>(a));
            return false;
        }
        std::copy(block.begin(), block.end(), image.Bytes().begin() + static_cast<std::ptrdiff_t>(a));
    }
    return true;
}

}  // namespace kbln::ctl
