// The level's state hash: 64-bit FNV-1a over the little-endian bits of what
// goes in, so that two builds or two machines agree on it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "StateHash.h"

namespace {

TEST(StateHashTest, IsFnv1aOverTheLittleEndianBitsOfEachValue) {
    EXPECT_EQ(StateHash().Value(), 0xcbf29ce484222325ull);  // the offset basis: nothing hashed
    StateHash one;
    one.Add(1.0f);  // bytes 00 00 80 3f
    EXPECT_EQ(one.Value(), 0x4b72477f9c5c2f98ull);
    StateHash mixed;
    mixed.Add(-2);                  // fe ff ff ff
    mixed.Add(true);                // 01
    mixed.Add(std::string("ab"));  // its length, 02 00 00 00, then 61 62
    EXPECT_EQ(mixed.Value(), 0x57f71e53443df2a6ull);
}

TEST(StateHashTest, TellsApartWhatAPrintedStateWouldNot) {
    auto of = [](float a, float b) {
        StateHash h;
        h.Add(a);
        h.Add(b);
        return h.Value();
    };
    EXPECT_NE(of(0.0f, 1.0f), of(-0.0f, 1.0f));
    EXPECT_NE(of(1.0f, 2.0f), of(2.0f, 1.0f));
    EXPECT_NE(of(1.0f, 0.0f), of(std::nextafter(1.0f, 2.0f), 0.0f));
}

}  // namespace
