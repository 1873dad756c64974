// The batch log keeps its entries compactly: every entry reads back exactly as it was added,
// whatever its texts share with the entries around it, and a new order keeps each entry whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/log_item.h"

namespace {

codec::_log_item entry(std::u16string text, std::u16string source, std::u16string source_name, std::u16string destination,
                       std::u16string destination_name, int icon = 0) {
    codec::_log_item item;
    item.text = std::move(text);
    item.source_path = std::move(source);
    item.source_name = std::move(source_name);
    item.destination_path = std::move(destination);
    item.destination_name = std::move(destination_name);
    item.icon = icon;
    return item;
}

void expect_same(const codec::_log_item& a, const codec::_log_item& b) {
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.source_path, b.source_path);
    EXPECT_EQ(a.source_name, b.source_name);
    EXPECT_EQ(a.destination_path, b.destination_path);
    EXPECT_EQ(a.destination_name, b.destination_name);
    EXPECT_EQ(a.icon, b.icon);
}

// Entries whose parts repeat, half repeat or differ from the entry before.
std::vector<codec::_log_item> sample() {
    const std::u16string odd = u"/t/\xDCFF" u"a"; // a folder whose name is not UTF-8 (byte 0xFF)
    return {
        entry(u"Encrypted", u"/t/a/one.txt", u"one.txt", u"/t/a/one.drp", u"one.drp", 3),
        entry(u"Encrypted", u"/t/a/two.txt", u"two.txt", u"/t/a/two.drp", u"two.drp", 3),
        entry(u"Encrypted", u"/t/a/three.txt", u"three.txt", u"/out/three.drp", u"three.drp"),
        entry(u"Invalid password, Password Hint: hm", u"/t/b/x.drp", u"x.drp", u"ERROR", u"ERROR", 7),
        entry(u"Invalid password, Password Hint: hm", u"/t/b/y.drp", u"y.drp", u"ERROR", u"ERROR"),
        entry(u"Original changed after encryption; not erased", u"/t/b/z.txt", u"z.txt", u"", u""),
        entry(u"Decrypted", odd + u"/\xDC80.drp", u"\xDC80.drp", odd + u"/\xDC80", u"\xDC80"),
        entry(u"Decrypted", u"relative.drp", u"relative.drp", u"relative", u"relative"),
        entry(u"", u"", u"", u"", u""),
        // A name that is not its path's last part is kept as given.
        entry(u"Encrypted", u"/t/c/long name.txt", u"other", u"/t/c/q.drp", u"shown"),
        entry(u"Encrypted", u"/t/c/", u"", u"/t/c/.drp", u".drp"),
    };
}

TEST(LogItemList, EntriesReadBackAsAdded) {
    const std::vector<codec::_log_item> items = sample();
    codec::log_item_list log;
    for (const codec::_log_item& item : items) log.push_back(item);
    ASSERT_EQ(log.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        expect_same(*log[i], items[i]);
    }
    std::size_t seen = 0;
    for (const codec::log_item_ptr& read : log) expect_same(*read, items[seen++]);
    EXPECT_EQ(seen, items.size());
    expect_same(*log.front(), items.front());
    expect_same(*log.back(), items.back());
}

TEST(LogItemList, ReorderMovesWholeEntriesAndLaterEntriesStillShareNothingWrong) {
    const std::vector<codec::_log_item> items = sample();
    codec::log_item_list log;
    for (const codec::_log_item& item : items) log.push_back(item);
    std::vector<std::size_t> order;
    for (std::size_t i = items.size(); i-- > 0;) order.push_back(i);
    log.reorder(order);
    for (std::size_t i = 0; i < items.size(); ++i) expect_same(*log[i], items[order[i]]);
    // An entry added after the new order compares with the (new) entry before it.
    const codec::_log_item late = entry(u"Encrypted", u"/t/a/four.txt", u"four.txt", u"/t/a/four.drp", u"four.drp");
    log.push_back(late);
    expect_same(*log.back(), late);
    expect_same(*log[0], items.back());
}

TEST(LogItemList, ReadEntriesOutliveClearing) {
    codec::log_item_list log;
    log.push_back(sample()[0]);
    const codec::log_item_ptr kept = log[0];
    log.clear();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.begin(), log.end());
    EXPECT_EQ(kept->source_path, u"/t/a/one.txt");
    log.push_back(sample()[3]);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(log.back()->destination_name, u"ERROR");
}

} // namespace
