// Dynamic values as they come out of property lists and map properties:
// conversions never fail and never misbehave on numbers that do not fit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/base/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// The description in each row is printed when its check fails, since the values alone would not
// tell the rows apart.
struct IntCase {
    const char* what;
    Value value;
    int expected;
};

class AsIntTable : public ::testing::TestWithParam<IntCase> {};

TEST_P(AsIntTable, ReadsTheNumberOrZeroWhenItDoesNotFit) {
    const IntCase& c = GetParam();
    EXPECT_EQ(c.value.asInt(), c.expected) << c.what;
}

// Fractions are cut towards zero, so -3.9 gives -3 and not -4, and "7.8" gives 7. Both ends of the
// int range still convert exactly, but anything beyond them reads as 0 instead of being clamped to
// the nearest end. "99999999999" fits a long long but not an int, while the longer string fits
// neither, so the two rows cover separate overflows. The smallest int is written as -2147483647 -
// 1 because 2147483648 itself is no int.
INSTANTIATE_TEST_SUITE_P(
    Conversions, AsIntTable,
    ::testing::Values(IntCase{"int", Value(42), 42}, IntCase{"negative double truncates", Value(-3.9), -3},
                      IntCase{"leading number of a string", Value("12abc"), 12},
                      IntCase{"string of a real", Value("7.8"), 7}, IntCase{"bool", Value(true), 1},
                      IntCase{"null", Value(), 0}, IntCase{"text", Value("abc"), 0},
                      IntCase{"vector", Value(ValueVector{Value(5)}), 0},
                      IntCase{"largest int", Value(2147483647.0), 2147483647},
                      IntCase{"smallest int", Value(-2147483648.0), -2147483647 - 1},
                      IntCase{"double too large", Value(1e20), 0}, IntCase{"double too small", Value(-1e20), 0},
                      IntCase{"NaN", Value(std::nan("")), 0},
                      IntCase{"infinity", Value(std::numeric_limits<double>::infinity()), 0},
                      IntCase{"string too large", Value("99999999999"), 0},
                      IntCase{"string beyond long long", Value("999999999999999999999999"), 0}));

struct BoolCase {
    Value value;
    bool expected;
};

class AsBoolTable : public ::testing::TestWithParam<BoolCase> {};

TEST_P(AsBoolTable, FollowsTheStoresReadingOfText) {
    const BoolCase& c = GetParam();
    EXPECT_EQ(c.value.asBool(), c.expected) << c.value.asString();
}

// Text counts as true unless it is empty, "0" or "false", which is why even "no" is true. Numbers
// are compared with zero without being cut to an int first: 0.5 would otherwise become 0 and read
// as false.
INSTANTIATE_TEST_SUITE_P(Conversions, AsBoolTable,
                         ::testing::Values(BoolCase{Value("true"), true}, BoolCase{Value("yes"), true},
                                           BoolCase{Value("no"), true},  // the game relies on this
                                           BoolCase{Value("0"), false}, BoolCase{Value("false"), false},
                                           BoolCase{Value(""), false}, BoolCase{Value(0.0), false},
                                           BoolCase{Value(0.5), true}, BoolCase{Value(), false}));

TEST(ValueTest, CopiesAreDeepAndCompareEqual) {
    ValueMap inner{{"frame", Value("{{0,0},{1,1}}")}};
    Value original(ValueMap{{"frames", Value(inner)}, {"list", Value(ValueVector{Value(1), Value("two")})}});
    Value copy = original;
    EXPECT_EQ(copy, original);
    // The write goes two maps down, through the references that asValueMap returns. A copy that
    // shared its inner maps would change the original as well, and both the inequality and the
    // last check would fail.
    copy.asValueMap()["frames"].asValueMap()["frame"] = Value("changed");
    EXPECT_NE(copy, original);
    EXPECT_EQ(original.asValueMap().at("frames").asValueMap().at("frame").asString(), "{{0,0},{1,1}}");
}

TEST(ValueTest, ContainersOfTheWrongTypeReadAsEmpty) {
    const Value text("not a map");
    EXPECT_TRUE(text.asValueMap().empty());
    EXPECT_TRUE(text.asValueVector().empty());
    EXPECT_EQ(Value(3).asString(), "3");
    EXPECT_EQ(Value(true).asString(), "true");
    // A unit after the number is ignored, as asInt does with "12abc".
    EXPECT_FLOAT_EQ(Value("2.5px").asFloat(), 2.5f);
    EXPECT_NE(Value(1), Value(1.0));  // different types are different values
}

}  // namespace
