#pragma once

// The files of a batch handed out one at a time, so a batch over a large tree never holds the
// names of all its files: the walk keeps only the entries of the folders it is inside.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codec/job_file_list.h"

namespace codec {

class file_source {
public:
    virtual ~file_source() = default;
    // The next file: its path and, for a job with an output folder, the folder below that one
    // its output goes to (ending in '/', or "" for the output folder itself). False after the
    // last file.
    virtual bool next(std::u16string& path, std::u16string& subfolder) = 0;
    // How many files there are, when known beforehand; 0 when not.
    virtual std::size_t known_count() const { return 0; }
};

// A list made beforehand, with the sub-folders of job_options::output_subfolders (or none).
class listed_files : public file_source {
public:
    listed_files(const string_list& files, const std::vector<std::u16string>& subfolders)
        : files_(files), subfolders_(subfolders) {}
    bool next(std::u16string& path, std::u16string& subfolder) override;
    std::size_t known_count() const override { return files_.size(); }

private:
    const string_list& files_;
    const std::vector<std::u16string>& subfolders_;
    std::size_t at_ = 0;
};

// The files of dropped items in the order rebuild_file_list gives them, walked as they are asked
// for. Each folder's entries are read whole when the walk enters it, so files the batch writes
// into a folder meanwhile are never met; a folder is opened relative to its parent without
// following links. The sub-folder of each file keeps the tree below the folder that holds its
// dropped item ("a/x/readme.txt" from "a" keeps "a/x/").
class file_walk : public file_source {
public:
    file_walk(std::vector<std::u16string> items, bool recurse, int filter);
    ~file_walk() override;
    file_walk(const file_walk&) = delete;
    file_walk& operator=(const file_walk&) = delete;

    // The folder at path is passed over when the walk meets it (the output folder, which fills
    // while the walk goes on). Looked up when the walk starts.
    void leave_out(std::u16string path) { left_out_path_ = std::move(path); }

    // Whether files keep their sub-folders (else every subfolder handed out is "").
    void keep_tree(bool keep) { keep_tree_ = keep; }

    bool next(std::u16string& path, std::u16string& subfolder) override;
    // decrypt_mode and has_folders of the files handed out so far.
    const file_list_flags& flags() const { return flags_; }

private:
    struct level;
    bool enter(int fd, std::u16string prefix, std::u16string subfolder);
    bool take(std::u16string path, const std::u16string& subfolder, std::u16string& out_path,
              std::u16string& out_subfolder);
    bool is_left_out(int fd) const;

    std::vector<std::u16string> items_;
    std::size_t next_item_ = 0;
    bool recurse_;
    int filter_;
    std::vector<std::unique_ptr<level>> levels_;
    std::u16string left_out_path_;
    bool keep_tree_ = false;
    bool started_ = false;
    bool has_left_out_ = false;
    uint64_t left_out_device_ = 0, left_out_inode_ = 0;
    file_list_flags flags_;
};

} // namespace codec
