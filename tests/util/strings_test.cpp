/*
 * Tests the string helpers: splitting text into a string_list, case-insensitive search and
 * comparison, repeated find-and-replace, and conversion between UTF-8 and UTF-16. Each splitting
 * call starts from a list that holds a stale item, to show that the list is replaced and not
 * appended to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_texts.h"
#include "varn32/strings.h"
#include "varn32/values.h"

namespace {

TEST(Splitting, VectorsAndItems)
{
    struct row { const char16_t* text; const char16_t* delimiters; texts_t items; };
    // Any character of the delimiter set splits the text. Runs of delimiters, and leading or
    // trailing ones, make no empty items, and a null set leaves the text whole.
    const row rows[] = {
        {u"a,b,c", u",", {u"a", u"b", u"c"}},
        {u",5,", u",", {u"5"}},
        {u"1,,2,3", u",", {u"1", u"2", u"3"}},
        {u"a;b c", u"; ", {u"a", u"b", u"c"}},
        {u"a b", u",", {u"a b"}},
        {u"x", nullptr, {u"x"}},
    };
    for (const auto& r : rows) {
        string_list list{make_string(u"old")};
        EXPECT_TRUE(strvect_from_str(list, std::u16string_view(r.text), r.delimiters));
        EXPECT_EQ(texts(list), r.items);
        EXPECT_TRUE(parse_str_to_items(std::u16string_view(r.text), list, r.delimiters));
        EXPECT_EQ(texts(list), r.items);
    }
}

TEST(Splitting, NoItems)
{
    string_list list{make_string(u"old")};
    // With only delimiters, strvect_from_str throws a parse_error that carries the text, yet it
    // still empties the list; parse_str_to_items returns false for the same case.
    try {
        strvect_from_str(list, std::u16string_view(u",,,"), u",");
        FAIL() << "no error raised";
    } catch (const parse_error& e) {
        EXPECT_EQ(e, u"Invalid vector format: ,,, (use format 'item,item2,item3...'");
    }
    EXPECT_TRUE(list.empty());

    list.push_back(make_string(u"old"));
    EXPECT_FALSE(parse_str_to_items(std::u16string_view(u";;"), list, u";"));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(parse_str_to_items(std::u16string_view(u"a;b"), list, u";"));
    EXPECT_EQ(texts(list), (texts_t{u"a", u"b"}));
}

TEST(Searching, FindFromVectorIgnoresCase)
{
    const string_list list{make_string(u"Alpha"), make_string(u"ÄRGER"), make_string(u"alpha")};
    // position starts at a stale 7: a hit overwrites it and a miss clears it. Matching is
    // whole-string, and of the two matches the first one, index 0, wins.
    std::optional<std::size_t> position = 7;
    EXPECT_TRUE(find_from_vector(list, u"ALPHA", position));
    EXPECT_EQ(position, 0u);
    EXPECT_TRUE(find_from_vector(list, u"ärger", position));
    EXPECT_EQ(position, 1u);
    EXPECT_FALSE(find_from_vector(list, u"alph", position));
    EXPECT_FALSE(position.has_value());
    EXPECT_FALSE(find_from_vector({}, u"", position));
}

TEST(Searching, FindAndReplace)
{
    struct row { const char16_t* text; const char16_t* search; const char16_t* replacement; const char16_t* expected; };
    // In "aabb" and "skin.ini.ini" a match formed after an earlier replacement is replaced too,
    // while "aXa" and "xx" show that search text inside a replacement is not matched again.
    const row rows[] = {
        {u"{AB}", u"{", u"", u"AB}"},
        {u"aabb", u"ab", u"a", u"aa"},      // aabb -> aab -> aa: rescans across the boundary
        {u"skin.ini.ini", u".ini", u"", u"skin"},
        {u"a\"b\"c", u"\"", u"", u"abc"},
        {u"abc", u"x", u"y", u"abc"},
        {u"", u"a", u"b", u""},
        {u"abc", u"", u"y", u"abc"},       // empty search: nothing to replace
        {u"aXa", u"a", u"aa", u"aaXaa"},   // replacement holds the search: each original once
        {u"xx", u"x", u"yxy", u"yxyyxy"},
    };
    // The streamed length only labels a failing row.
    for (const auto& r : rows)
        EXPECT_EQ(find_and_replace(r.text, r.search, r.replacement), r.expected) << std::u16string(r.text).size();
}

TEST(Converters, Utf8AndUtf16)
{
    struct row { std::string utf8; std::u16string utf16; };
    // Each row is checked both ways: the two UTF-8 to UTF-16 forms must agree, the two reverse
    // forms must agree, and converting back must give the same UTF-16 text. The row beyond U+FFFF
    // becomes a surrogate pair.
    const row rows[] = {
        {"", u""},
        {"plain", u"plain"},
        {"gr\xC3\xBC\xC3\x9F", u"grüß"},
        {"\xE2\x82\xAC", u"€"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {std::string("ab\0cd", 5), u"ab"},   // the text ends at its first zero
    };
    for (const auto& r : rows) {
        EXPECT_EQ(mbstr_to_wstr2(r.utf8), r.utf16);
        // out and back start non-empty to show that the conversions overwrite rather than append.
        std::u16string out = u"old";
        mbstr_to_wstr(r.utf8, out);
        EXPECT_EQ(out, r.utf16);
        std::string back = "old";
        wstr_to_mbstr(r.utf16, back);
        EXPECT_EQ(back, wstr_to_mbstr2(r.utf16));
        EXPECT_EQ(mbstr_to_wstr2(back), r.utf16);
    }
}

TEST(Converters, InvalidInputBecomesReplacementCharacters)
{
    struct row { std::string utf8; std::u16string utf16; };
    // Each rejected byte of an overlong, surrogate or out-of-range sequence gives its own U+FFFD,
    // while a sequence cut short at the end gives a single one.
    const row rows[] = {
        {"a\xFF" "b", u"a\uFFFDb"},
        {"\xC0\x80", u"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xE2\x82", u"\uFFFD"},                  // cut short
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    for (const auto& r : rows)
        EXPECT_EQ(mbstr_to_wstr2(r.utf8), r.utf16);
    EXPECT_EQ(wstr_to_mbstr2(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

TEST(CaseFolding, Comparisons)
{
    // Folding covers Latin letters with diacritics, Greek and Cyrillic. compare_no_case orders by
    // the folded letters, so "apple" comes before "BANANA".
    EXPECT_TRUE(equals_no_case(u"Quenderlock", u"QUENDERLOCK"));
    EXPECT_TRUE(equals_no_case(u"ŁÓDŹ", u"łódź"));
    EXPECT_TRUE(equals_no_case(u"ΑΒΓ", u"αβγ"));
    EXPECT_TRUE(equals_no_case(u"МОСКВА", u"москва"));
    EXPECT_FALSE(equals_no_case(u"a", u"ab"));
    EXPECT_LT(compare_no_case(u"apple", u"BANANA"), 0);
    EXPECT_GT(compare_no_case(u"b", u"A"), 0);
}

} // namespace
