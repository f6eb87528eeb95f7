// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04-mkkrn SOURCE.txt OUT.krn: builds a settings file from its readable
// source (settings/SettingsText.h). Bytes the source does not name are 0.
// Exit codes: 0 written, 1 the source is wrong or a file failed, 2 usage.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "settings/SettingsFile.h"
#include "settings/SettingsText.h"

namespace {

constexpr std::string_view kUsage = "usage: kbln04-mkkrn SOURCE.txt OUT.krn\n";

bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream contents;
    contents << in.rdbuf();
    text = contents.str();
    return !in.bad();
}

int Fail(const std::string& what) {
    std::cerr << "kbln04-mkkrn: " << what << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 3) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string source = argv[1], target = argv[2];
    std::string text, error;
    if (!ReadText(source, text)) return Fail(source + ": cannot be read");
    kbln::SettingsImage image;
    if (!kbln::ParseSettingsText(text, image, error)) return Fail(source + ": " + error);
    if (!kbln::SaveSettingsFile(target, image, kbln::TransferUi{}, error)) return Fail(error);
    return 0;
}
