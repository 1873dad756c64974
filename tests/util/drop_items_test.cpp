/*
 * Checks the conversion between path lists and the two carriers of dropped items: byte blocks and
 * URI-list text. A block holds a 20-byte header, then zero-terminated names closed by an empty
 * one. The header's first byte gives where the names start, and byte 16 marks two-byte names.
 * build_drop_block writes such blocks, and parse_drop_items reads a block or URI text into a
 * string_list, replacing its contents and returning whether any name came out.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "list_texts.h"
#include "varn32/drop_items.h"

namespace {

TEST(DropBlock, LayoutIsByteExact)
{
    const drop_block block = build_drop_block({make_string(u"/a"), make_string(u"/ü")});
    // 20-byte header, then each name with its zero, one more zero; sized 20 + sum(length + 2).
    const std::vector<std::uint8_t> expected = {
        20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        '/', 'a', 0, '/', 0xC3, 0xBC, 0, 0, 0,
    };
    EXPECT_EQ(block, expected);
}

TEST(DropBlock, RoundTripAndRelease)
{
    const texts_t names = {u"/home/user/file one.txt", u"/tmp/grüße", u"/x/\U0001F600"};
    string_list items;
    for (const auto& n : names)
        items.push_back(make_string(n));
    drop_block block = build_drop_block(items);
    string_list list{make_string(u"old")};
    // The list held "old" before, and afterwards it equals the built names, so parsing replaces
    // the contents rather than appending to them.
    EXPECT_TRUE(parse_drop_items(std::move(block), list));
    EXPECT_EQ(texts(list), names);
    EXPECT_TRUE(block.empty());   // released by the receiver

    drop_block empty = build_drop_block({});
    EXPECT_EQ(empty.size(), 20u);
    // A block with only its header holds no names, so parsing returns false and still empties the
    // list.
    EXPECT_FALSE(parse_drop_items(std::move(empty), list));
    EXPECT_TRUE(list.empty());
}

TEST(DropBlock, WideNames)
{
    drop_block block(20, 0);
    block[0] = 20;
    block[16] = 1;
    // The explicit length 9 takes in the literal's own terminator, so the names end in three zero
    // units; each unit is pushed low byte first.
    for (char16_t c : std::u16string(u"/a\0/bé\0\0", 9)) {
        block.push_back(std::uint8_t(c & 0xFF));
        block.push_back(std::uint8_t(c >> 8));
    }
    string_list list;
    EXPECT_TRUE(parse_drop_items(std::move(block), list));
    EXPECT_EQ(texts(list), (texts_t{u"/a", u"/bé"}));
}

TEST(DropBlock, MalformedBlocksAreReadSafely)
{
    struct row { std::vector<std::uint8_t> bytes; texts_t expected; };
    std::vector<std::uint8_t> header(20, 0);
    header[0] = 20;
    auto with = [&](std::string tail) {
        std::vector<std::uint8_t> b = header;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    std::vector<std::uint8_t> bad_offset = with(std::string("/a\0\0", 4));
    bad_offset[0] = 200;
    std::vector<std::uint8_t> small_offset = with(std::string("/a\0\0", 4));
    small_offset[0] = 4;
    // Rows cover a block too short for its header and a header with no names. Others cover a name
    // never terminated, an end reached mid-list, names after the closing empty one, and offsets
    // past the end or inside the header. The last row has one overlong name that is dropped while
    // the next is still read.
    const row rows[] = {
        {{}, {}},
        {{20, 0, 0}, {}},
        {header, {}},
        {with("/unterminated"), {}},
        {with(std::string("/a\0/b", 5)), {u"/a"}},   // the second name runs off the end
        {with(std::string("/a\0\0/after\0", 11)), {u"/a"}},
        {bad_offset, {}},
        {small_offset, {}},
        {with("/" + std::string(5000, 'x') + std::string("\0/ok\0\0", 6)), {u"/ok"}},   // too long: skipped
    };
    for (const auto& r : rows) {
        drop_block block = r.bytes;
        string_list list;
        // The result is true exactly when at least one name was read, however damaged the rest is.
        EXPECT_EQ(parse_drop_items(std::move(block), list), !r.expected.empty());
        EXPECT_EQ(texts(list), r.expected);
    }
}

TEST(DropBlock, EmptyNamesAreNotWritten)
{
    // Empty strings and null entries are passed over, so the block holds just two names.
    drop_block block = build_drop_block({make_string(u"/a"), make_string(u""), nullptr, make_string(u"/b")});
    string_list list;
    EXPECT_TRUE(parse_drop_items(std::move(block), list));
    EXPECT_EQ(texts(list), (texts_t{u"/a", u"/b"}));
}

TEST(UriList, LocalFilesOnly)
{
    // The buffer is one byte larger than gethostname may fill, so it stays zero-terminated.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // Only local file URIs count: an empty host, localhost or this machine's name. The scheme
    // matches in any case, escapes are decoded, a trailing slash is dropped and a last line
    // without a break is still read. Comments, blank lines, other hosts and schemes, "file:"
    // without slashes, bad escapes and escaped zero bytes yield nothing.
    const std::string data = std::string("# comment\r\n"
                                         "file:///home/user/a%20b.txt\r\n"
                                         "file://localhost/tmp/gr%C3%BC%C3%9Fe\r\n"
                                         "FILE:///upper/\r\n"
                                         "file://") + host + "/own/host\r\n"
                                         "file://elsewhere/remote\r\n"
                                         "https://example.com/x\r\n"
                                         "file:relative\r\n"
                                         "file:///bad%zzescape\r\n"
                                         "file:///zero%00byte\r\n"
                                         "\r\n"
                                         "file:///last/without/break";
    string_list list{make_string(u"old")};
    EXPECT_TRUE(parse_drop_items(std::string_view(data), list));
    EXPECT_EQ(texts(list), (texts_t{u"/home/user/a b.txt", u"/tmp/grüße", u"/upper", u"/own/host",
                                    u"/last/without/break"}));
    // Text with no usable local path returns false and clears the list.
    EXPECT_FALSE(parse_drop_items(std::string_view("https://example.com/\r\n"), list));
    EXPECT_TRUE(list.empty());
}

} // namespace
