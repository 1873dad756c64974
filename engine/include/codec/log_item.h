#pragma once

// One log entry per processed file and the batch's statistics.

#include <cstdint>
#include <memory>
#include <cstddef>
#include <string>
#include <string_view>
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

// The log of the batches, kept compact: a batch of many files costs its file names and a few
// numbers per entry. The texts live in one block (a folder or status shared with the entry before
// is not stored again, nor a name that is its path's last part); an entry is made into a
// `_log_item` of its own when read, so a reader may keep it after the list was emptied.
class log_item_list {
public:
    class const_iterator {
    public:
        using value_type = log_item_ptr;
        using difference_type = std::ptrdiff_t;
        const_iterator(const log_item_list* list, std::size_t index) : list_(list), index_(index) {}
        log_item_ptr operator*() const { return (*list_)[index_]; }
        const_iterator& operator++() { ++index_; return *this; }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

    private:
        const log_item_list* list_;
        std::size_t index_;
    };

    void push_back(const _log_item& item);
    void push_back(const log_item_ptr& item) { if (item) push_back(*item); }
    // A copy of entry index.
    log_item_ptr operator[](std::size_t index) const;
    log_item_ptr front() const { return (*this)[0]; }
    log_item_ptr back() const { return (*this)[entries_.size() - 1]; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear();
    // Puts the entries in the order given by their former indices (a permutation of them).
    void reorder(const std::vector<std::size_t>& order);
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, entries_.size()}; }

private:
    struct text_ref {
        uint32_t offset = 0, length = 0;
    };
    struct entry {
        text_ref text, source_folder, source_leaf, source_name, destination_folder, destination_leaf, destination_name;
        int icon = 0;
    };
    text_ref store(std::u16string_view text, const text_ref* reuse, std::size_t reuse_count);
    std::u16string_view view(text_ref ref) const { return std::u16string_view(texts_).substr(ref.offset, ref.length); }

    std::u16string texts_;
    std::vector<entry> entries_;
};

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
