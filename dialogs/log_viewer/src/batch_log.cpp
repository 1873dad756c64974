#include "quenderlock/batch_log.h"

#include <algorithm>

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
        return std::u16string();
    }
}

void sort_log_items(codec::log_item_list& items, int column, bool show_path, bool ascending)
{
    std::stable_sort(items.begin(), items.end(), [&](const codec::log_item_ptr& a, const codec::log_item_ptr& b) {
        const int order = compare_no_case(log_column_text(*a, column, show_path), log_column_text(*b, column, show_path));
        return ascending ? order < 0 : order > 0;
    });
}

void clear_batch_log(batch_log& log)
{
    log.items.clear();
    log.statistics = codec::job_statistics{};
    log.total_size_text.clear();
}
