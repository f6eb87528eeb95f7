// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh folder of the test's own, removed at the end: tests run in parallel.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace kbln::test {

class TempFolder {
public:
    // A name nobody holds yet, taken by creating it (as mkdtemp does, on every system).
    TempFolder() {
        std::random_device seed;
        std::mt19937_64 numbers(seed());
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate =
                std::filesystem::path(::testing::TempDir()) / ("kbln04-test-" + std::to_string(numbers()));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec)) path_ = candidate;
        }
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace kbln::test
