// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The temporary files that a save makes beside its target
// ("crane.krn.3f09a2c1.part~") and removes when it ends, whatever the outcome.

#include <filesystem>
#include <string>
#include <vector>

namespace kbln::test {

inline std::vector<std::string> TemporariesBeside(const std::string& target) {
    const std::filesystem::path path(target);
    const std::string prefix = path.filename().string() + ".";
    const std::string suffix = ".part~";
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > prefix.size() + suffix.size() && name.rfind(prefix, 0) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(name);
    }
    return found;
}

}  // namespace kbln::test
