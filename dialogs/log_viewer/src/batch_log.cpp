/*
 * Derives the text a log column shows, sorts the entries by those texts, and empties a batch log.
 * The viewer sorts when a column heading is clicked and clears when it closes with Clear
 * confirmed.
 */
#include "quenderlock/batch_log.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "varn32/strings.h"

std::u16string log_column_text(const codec::_log_item& entry, int column, bool show_path)
{
    switch (column) {
    case 0:
        return show_path ? entry.source_path : entry.source_name;
    case 1:
        return show_path ? entry.destination_path : entry.destination_name;
    case 2:
        return entry.text;
    default:
        // Any other column number gives an empty text, so every entry compares equal and the
        // stable sort leaves the order as it was.
        return std::u16string();
    }
}

void sort_log_items(codec::log_item_list& items, int column, bool show_path, bool ascending)
{
    // Each entry's text once, then its index sorted by it; the list takes the new order.
    std::vector<std::u16string> texts;
    texts.reserve(items.size());
    for (const codec::log_item_ptr& entry : items)
        texts.push_back(log_column_text(*entry, column, show_path));
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int compared = compare_no_case(texts[a], texts[b]);
        // Descending only flips the test; equal texts are false both ways, so ties keep their
        // order.
        return ascending ? compared < 0 : compared > 0;
    });
    // order lists the old indices in their new sequence; for example, texts "b", "a", "c" sorted
    // ascending give {1, 0, 2}.
    items.reorder(order);
}

void clear_batch_log(batch_log& log)
{
    log.items.clear();
    // A value-initialised record replaces every count, byte count and elapsed text at once.
    log.statistics = codec::job_statistics{};
    log.total_size_text.clear();
}
