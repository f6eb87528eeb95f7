// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo crane's settings, which the build makes: KBLN04_DEMO names the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/AT24WP_Fun.h"
#include "settings/FileIo.h"

namespace kbln::test {

// Call it with ASSERT_NO_FATAL_FAILURE: a test without the crane stops.
inline void LoadDemoCrane(SettingsImage& crane) {
    const char* path = std::getenv("KBLN04_DEMO");
    ASSERT_NE(path, nullptr) << "KBLN04_DEMO names the built _DEMO.krn";
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_EQ(ReadFilePrefix(path, SettingsImage::Size, bytes, error), FileStatus::Ok) << error;
    std::copy(bytes.begin(), bytes.end(), crane.Bytes().begin());
}

}  // namespace kbln::test
