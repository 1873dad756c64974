#pragma once

#include <string>

#include "codec/log_item.h"

namespace quenderlock {
class _program_options;
}

// What the log viewer shows and may change: the log entries of the batches run since the log
// was last cleared, their statistics, the total-size text of the job, and the options the last
// batch ran with. The global state and the batch job own all of it; the viewer sorts the
// entries and, when the user clears the log, empties them.
struct batch_log {
    codec::log_item_list& items;
    codec::job_statistics& statistics;
    std::u16string& total_size_text;
    const quenderlock::_program_options& batch_options;
};

// The text a log column shows for an entry: Source (0) and Destination (1) by file name, or by
// full path while paths are shown; Status (2) the entry's text. Sorting compares these texts.
std::u16string log_column_text(const codec::_log_item& entry, int column, bool show_path);

// Orders the entries by the column's text without regard to case, ascending or descending.
// Entries with equal texts keep their order.
void sort_log_items(codec::log_item_list& items, int column, bool show_path, bool ascending);

// Forgets the log: no entries, every count and byte count 0, no elapsed and no total-size text.
void clear_batch_log(batch_log& log);
