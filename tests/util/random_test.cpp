/*
 * Tests the random helpers: random_string gives lowercase hex of a clamped length, randomize_int
 * keeps to a range whose top depends on low, and gen_guid writes braced uppercase GUID text. Sets
 * catch repeats, and 2000 draws must hit every value of each small range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "varn32/random.h"

namespace {

bool all_lower_hex(const std::u16string& s)
{
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

TEST(RandomString, LengthRules)
{
    struct row { int asked; std::size_t length; };
    // The length is clamped to 0..32: a negative request gives an empty string and 40 gives 32.
    for (const row r : {row{0, 0}, row{-5, 0}, row{1, 1}, row{8, 8}, row{31, 31}, row{32, 32}, row{40, 32}}) {
        const std::u16string s = random_string(r.asked);
        EXPECT_EQ(s.size(), r.length) << r.asked;
        EXPECT_TRUE(all_lower_hex(s));
    }
}

TEST(RandomString, CallsInTheSameInstantDiffer)
{
    std::set<std::u16string> seen;
    // All 200 strings made back to back must differ, even when several fall on the same clock
    // reading.
    for (int i = 0; i < 200; ++i)
        seen.insert(random_string(32));
    EXPECT_EQ(seen.size(), 200u);
}

TEST(RandomizeInt, Ranges)
{
    struct row { int low, high, min, max; };
    const row rows[] = {
        {6, 24, 6, 24},   // low >= 1: low .. high
        {0, 5, 0, 4},     // low 0: 0 .. high - 1 (an index below high)
        {1, 1, 1, 1},
        {0, 1, 0, 0},
    };
    for (const auto& r : rows) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = randomize_int(r.low, r.high);
            ASSERT_GE(v, r.min);
            ASSERT_LE(v, r.max);
            seen.insert(v);
        }
        // For 6..24 that is 19 distinct values; for 0..5 it is the five indices 0 to 4.
        EXPECT_EQ(seen.size(), std::size_t(r.max - r.min + 1)) << r.low << ".." << r.high;
    }
    // Ranges the old rule could never finish give low.
    EXPECT_EQ(randomize_int(5, 0), 5);
    EXPECT_EQ(randomize_int(9, 3), 9);
}

TEST(Guid, RegistryForm)
{
    // Room for 38 characters and the terminating zero; a size of 38 alone is refused.
    char16_t buffer[39];
    std::set<std::u16string> seen;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(gen_guid(buffer, 39));
        const std::u16string g(buffer);
        ASSERT_EQ(g.size(), 38u);
        EXPECT_EQ(g.front(), u'{');
        EXPECT_EQ(g.back(), u'}');
        // The hyphens split the 8-4-4-4-12 groups, and position 15, the first digit of the third
        // group, holds the version-4 marker.
        for (std::size_t p : {9u, 14u, 19u, 24u})
            EXPECT_EQ(g[p], u'-');
        for (std::size_t p = 1; p < 37; ++p)
            if (p != 9 && p != 14 && p != 19 && p != 24) {
                EXPECT_TRUE((g[p] >= u'0' && g[p] <= u'9') || (g[p] >= u'A' && g[p] <= u'F')) << p;
            }
        EXPECT_EQ(g[15], u'4');
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_FALSE(gen_guid(buffer, 38));
    EXPECT_FALSE(gen_guid(nullptr, 39));
}

} // namespace
