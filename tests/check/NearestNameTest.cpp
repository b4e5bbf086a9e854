/*
 * Checks which known name is suggested for a misspelt one: `temop`, with two letters swapped,
 * yields `tempo`, while `tmp`, two letters short, yields nothing.
 */
#include "check/NearestName.h"

#include <gtest/gtest.h>

namespace TONARC::Check {
namespace {

TEST(NearestNameTest, CaseFirstThenFewEditsForTheLength) {
    const std::vector<std::string> known{"tempo", "volume", "panpot", "program", "insert"};
    const struct {
        const char* Name;
        std::optional<std::string> Expected;
    } Cases[] = {
        {"Tempo", "tempo"},      {"TEMPO", "tempo"},    {"tempi", "tempo"},
        {"temop", "tempo"},      {"volum", "volume"},   {"progarm", "program"},
        {"pnapot", "panpot"},    {"tmp", std::nullopt}, {"speed", std::nullopt},
        {"tempo", std::nullopt}, // the name itself is not misspelt
        {"ab", std::nullopt},    // too short to guess
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(NearestName(c.Name, known), c.Expected);
    }
}

} // namespace
} // namespace TONARC::Check
