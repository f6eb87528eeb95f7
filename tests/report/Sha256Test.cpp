// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Sha256.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace kbln::report {
namespace {

std::string DigestOf(std::string_view text) {
    return Sha256Hex(std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The examples of FIPS 180-2, and the lengths about a block's end, where the
// padding takes a second block: 55 bytes fit in one, 56 do not.
TEST(Sha256, GivesTheStandardsDigests) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(DigestOf(c.text), c.digest);
    }
}

}  // namespace
}  // namespace kbln::report
