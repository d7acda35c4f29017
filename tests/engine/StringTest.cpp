// The reference-counted string: number reading, formatting and comparison.
#include "engine/base/String.h"

#include <climits>
#include <gtest/gtest.h>

namespace engine {
namespace {

struct NumberCase {
    const char* text;
    int asInt;
    float asFloat;
};

// Reading stops at the first character that cannot belong to the number, and text without one
// gives 0. "1e3" shows the two readers differ: the integer stops at the "e" with 1, the float
// takes the exponent and gives 1000.
TEST(String, ReadsTheLeadingNumberOfItsText) {
    const NumberCase cases[] = {
        {"42", 42, 42.0f},          {"-15", -15, -15.0f},      {"  7px", 7, 7.0f},
        {"3.75", 3, 3.75f},         {"abc", 0, 0.0f},          {"", 0, 0.0f},
        {"0012", 12, 12.0f},        {"1e3", 1, 1000.0f},
    };
    for (const NumberCase& c : cases) {
        String text(c.text);
        EXPECT_EQ(text.intValue(), c.asInt) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(text.floatValue(), c.asFloat) << '"' << c.text << '"';
    }
}

// Each result is clamped to its own type's range, so "-4" read as unsigned gives 0 instead of
// wrapping round to a huge number.
TEST(String, ClampsNumbersBeyondTheIntRangeInsteadOfOverflowing) {
    EXPECT_EQ(String("99999999999").intValue(), INT_MAX);
    EXPECT_EQ(String("-99999999999").intValue(), INT_MIN);
    EXPECT_EQ(String("-4").uintValue(), 0u);
    EXPECT_EQ(String("99999999999").uintValue(), UINT_MAX);
}

// "no" counts as true: among these texts only the empty one, "false" and those whose number is
// zero are false.
TEST(String, ReadsTruthLikeTheSettingsStore) {
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {"yes", true}, {"1", true},   {"2.5", true},   {"no", true},
        {"", false},    {"false", false}, {"0", false}, {"0.0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(String(c.first).boolValue(), c.second) << '"' << c.first << '"';
}

TEST(String, FormatsLikePrintfAndReportsItsLengthInBytes) {
    String text;
    EXPECT_TRUE(text.initWithFormat("World %d - %02d", 3, 7));
    EXPECT_STREQ(text.getCString(), "World 3 - 07");
    EXPECT_EQ(text.length(), 12u);

    // Reformatting replaces the text rather than appending to it.
    EXPECT_TRUE(text.initWithFormat("x%d", 5));
    EXPECT_STREQ(text.getCString(), "x5");
}

TEST(String, FormatsTextLongerThanAnyFixedBuffer) {
    std::string longWord(5000, 'a');
    String text;
    text.initWithFormat("%s!", longWord.c_str());
    EXPECT_EQ(text.length(), 5001u);
    EXPECT_EQ(text.getString().back(), '!');
}

TEST(String, CreatedStringsAreAutoreleasedWithTheirText) {
    // Emptying the pool first leaves it holding just what this test creates. The last clear drops
    // those references, so the strings must not be used after it.
    AutoreleasePool* pool = AutoreleasePool::getInstance();
    pool->clear();
    String* made = String::createWithFormat("%d:%02d", 1, 5);
    EXPECT_STREQ(made->getCString(), "1:05");
    EXPECT_TRUE(pool->contains(made));
    EXPECT_STREQ(String::create("gold")->getCString(), "gold");
    pool->clear();
}

TEST(String, EqualsOnlyAnotherStringWithTheSameText) {
    String a("gold"), b("gold"), c("diamond");
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&c));
    EXPECT_FALSE(a.isEqual(nullptr));
    EXPECT_EQ(a.compare("gold"), 0);
    // The order follows the characters, and "diamond" sorts before "gold".
    EXPECT_LT(c.compare("gold"), 0);
}

}  // namespace
}  // namespace engine
