// SPDX-License-Identifier: GPL-3.0-or-later
// The --json keys of every command keep their command's convention: show and
// live name the program's own settings fields and live values (CamelCase),
// the others describe data in snake_case, their units as suffixes.

#include <regex>
#include <set>

#include "CtlTestSupport.h"
#include "settings/Layout.h"

namespace kbln::test {
namespace {

constexpr int kCom = 4;

// The members' names of every object in `json`: each string token that a
// colon follows. Tokens are taken whole from the start, so that a quote
// inside a string never begins one.
std::set<std::string> Keys(const std::string& json) {
    static const std::regex token(R"RE("((?:[^"\\]|\\.)*)"\s*(:?))RE");
    std::set<std::string> keys;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), token); it != std::sregex_iterator(); ++it)
        if ((*it)[2].length() > 0) keys.insert((*it)[1]);
    return keys;
}

class CtlJsonKeysTest : public CtlTest {};

TEST_F(CtlJsonKeysTest, EachCommandKeepsItsConvention) {
    const std::regex camel("[A-Z][A-Za-z0-9]*"), snake("[a-z][a-z0-9]*(_[a-z0-9]+)*");
    WriteBytes(Path("d.nkp"), Pattern(StorageAddr::StorageSize, 2));
    auto recorder = StartSim(kCom, {"--settings", DemoPath()});
    const std::string port = std::to_string(kCom);
    const struct {
        std::vector<std::string> args;
        const std::regex& convention;
    } cases[] = {
        {{"show", "--json", DemoPath()}, camel},
        {{"live", "--json", "--port", port, "--count", "1"}, camel},
        {{"log", "--json", Path("d.nkp")}, snake},
        {{"stats", "--json", Path("d.nkp")}, snake},
        {{"check", "--json", DemoPath()}, snake},
        {{"find", "--json"}, snake},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const CtlResult r = Run(c.args);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::set<std::string> keys = Keys(r.out);
        EXPECT_GE(keys.size(), 2u) << r.out;
        for (const std::string& key : keys) EXPECT_TRUE(std::regex_match(key, c.convention)) << key;
    }
}

TEST(JsonKeys, AreTheStringsAColonFollows) {
    EXPECT_EQ(Keys(R"({"a_b":"x\":y","C":[{"d":1}],"e" : "f"})"), (std::set<std::string>{"a_b", "C", "d", "e"}));
}

}  // namespace
}  // namespace kbln::test
