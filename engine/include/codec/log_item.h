#pragma once

// One log entry per processed file and the batch's statistics.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace codec {

// Shared between the batch's list and whoever shows it (the log viewer may keep entries after
// the list was emptied).
struct _log_item {
    std::u16string text;             // "Encrypted", "Decrypted" or the error text
    std::u16string source_path;      // the item's full path
    std::u16string destination_path; // the output path, or "ERROR"
    std::u16string source_name;      // the item's file name
    std::u16string destination_name; // the output's file name, or "ERROR"
    int icon = 0;                    // file-system icon index of the source
};

using log_item_ptr = std::shared_ptr<_log_item>;
using log_item_list = std::vector<log_item_ptr>;

inline constexpr const char16_t* log_text_encrypted = u"Encrypted";
inline constexpr const char16_t* log_text_decrypted = u"Decrypted";
inline constexpr const char16_t* log_text_error = u"ERROR";

struct job_statistics {
    int32_t items = 0; // files in the job list, set when the batch ends
    int32_t encrypted = 0;
    int32_t decrypted = 0;
    int32_t errors = 0;
    uint64_t bytes_processed = 0;
    uint64_t bytes_encrypted = 0;
    uint64_t bytes_decrypted = 0;
    uint64_t bytes_failed = 0;
    std::u16string elapsed; // "hh:mm:ss"
};

} // namespace codec
