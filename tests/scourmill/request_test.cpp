// The erase request's wire form: names as their bytes, identities as records, and the limits a
// companion holds a request to.
#include <gtest/gtest.h>

#include "scourmill/protocol.h"
#include "scourmill/request.h"

using namespace scourmill;

namespace {

// Wraps each path in an erase_item with no file record, which is the form drop_payload and
// identity_payload take.
std::vector<erase_item> items_of(const std::vector<std::string>& paths) {
    std::vector<erase_item> items;
    for (const std::string& p : paths) items.push_back({p, std::nullopt});
    return items;
}

TEST(request, names_travel_as_their_bytes) {
    // Each path, whatever bytes it holds, must come back from drop_payload then drop_names
    // unchanged and in the same order; 10 is the most names drop_names will accept here.
    const std::vector<std::string> paths{"/t/a\377", "/t/a\357\277\275", "/t/\001\x7f\xc0\x80", "/t/plain"};
    std::vector<std::string> names;
    ASSERT_TRUE(drop_names(drop_payload(items_of(paths)), names, 10));
    EXPECT_EQ(names, paths);
}

TEST(request, a_wide_block_is_read_with_the_lossless_escape) {
    // "/a" then U+DCFF (the escaped byte 0xFF), then "/b" then U+FFFD: UTF-16LE, wide flag set.
    std::string block(20, '\0');
    // Byte 0 holds where the names begin: 20 points just past the 20-byte header, and an offset
    // inside the header is refused in the next test.
    block[0] = 20;
    block[16] = 1;
    for (char16_t c : std::u16string(u"/a\xDCFF\0/b\xFFFD\0\0", 10)) {
        // Each char16_t is stored low byte first, so U+DCFF goes in as 0xFF then 0xDC.
        block += char(c & 0xFF);
        block += char(c >> 8);
    }
    std::vector<std::string> names;
    ASSERT_TRUE(drop_names(block, names, 10));
    EXPECT_EQ(names, (std::vector<std::string>{"/a\377", "/b\357\277\275"}));
}

TEST(request, broken_or_overfull_blocks_are_refused) {
    const std::string good = drop_payload(items_of({"/x", "/y"}));
    std::string no_end = good.substr(0, good.size() - 2);
    std::string bad_offset = good;
    bad_offset[0] = 5;
    std::string wide_lone = good;
    // Setting the wide flag on a block written with narrow names makes the same bytes read as
    // two-byte units that end partway through a name.
    wide_lone[16] = 1;
    std::vector<std::string> names;
    struct row {
        const char* what;
        std::string block;
        std::size_t max;
    } rows[] = {
        {"too short", "abc", 10},
        {"a name runs off the end", no_end, 10},
        {"offset inside the header", bad_offset, 10},
        {"more names than allowed", good, 1},
        {"wide names that break off", wide_lone, 10},
    };
    for (const row& r : rows) EXPECT_FALSE(drop_names(r.block, names, r.max)) << r.what;
    // The intact block passes with a limit of exactly two names, so the limit is inclusive and
    // each refusal above comes from its own damage alone.
    EXPECT_TRUE(drop_names(good, names, 2));
}

TEST(request, identities_round_trip_and_a_partial_record_is_refused) {
    std::vector<erase_item> items = items_of({"/a", "/b"});
    file_record r;
    r.identity = {1, 2, 3, -4, 5};
    // The all-ones device and the negative identity value show whether any field is narrowed or
    // changes sign on the way through.
    r.folder_device = 0xFFFFFFFFFFFFFFFFull;
    r.folder_inode = 7;
    items[1].record = r;
    std::vector<file_record> records;
    const std::string payload = identity_payload(items);
    // Every item yields one fixed-size record, including the first, which has no record set.
    ASSERT_EQ(payload.size(), 2 * identity_record_size);
    ASSERT_TRUE(identity_records(payload, records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].identity, r.identity);
    EXPECT_EQ(records[1].folder_device, r.folder_device);
    EXPECT_EQ(records[1].folder_inode, 7u);
    // Dropping one byte leaves less than a whole number of records, so the entire payload is
    // refused rather than just the last record.
    EXPECT_FALSE(identity_records(payload.substr(1), records));
}

} // namespace
