#pragma once

// The originals a batch collects for its erase step, kept compactly: a batch of 100,000 files
// costs a few megabytes here. Each folder's path is stored once; an entry holds its folder, its
// name and what the file was when read. Paths stay in the engine's lossless form.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "codec/originals.h"

namespace codec {

class collected_originals {
public:
    void clear();

    // Takes original, whose output went to output. An earlier original is dropped when this
    // output replaced that original's output or took the original's own name: erasing it would
    // lose the only copy of its contents. Outputs are remembered by a 64-bit hash only: two
    // outputs whose hashes merely collide keep an original that could have gone, never the
    // other way round.
    void add(const original_file& original, const std::u16string& output);

    // The originals not dropped.
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }

    // The originals not dropped, in the order taken, from the first'th on, at most count of them
    // (with the position to go on from in next).
    original_list slice(std::size_t first, std::size_t count, std::size_t& next) const;

private:
    struct folder_record {
        std::size_t text = 0; // offset of its path (ending in '/') in folder_texts_
        uint32_t length = 0;
        uint64_t device = 0;
        uint64_t inode = 0;
    };
    struct entry {
        file_identity identity;
        uint64_t output_hash = 0;
        uint32_t folder = 0; // the top bit marks an entry dropped
        uint32_t name = 0;   // offset of its name in the blocks of names (block = name / name_block)
        bool dropped() const { return folder & dropped_bit; }
        uint32_t folder_index() const { return folder & ~dropped_bit; }
    };
    static constexpr uint32_t none = UINT32_MAX;
    static constexpr uint32_t dropped_bit = 0x80000000u;
    // Names are kept as their file-system bytes (path_to_native) ending in a zero byte, which
    // no name holds.
    static constexpr std::size_t name_block = 65536; // bytes per block of names

    std::u16string_view folder_of(const entry& e) const;
    std::u16string name_of(const entry& e) const;
    std::size_t path_hash(const entry& e) const;
    bool path_is(const entry& e, std::u16string_view path) const;
    uint32_t store_folder(std::u16string_view folder, const original_file& original);
    uint32_t store_name(const std::string& bytes);
    void insert(std::vector<uint32_t>& table, std::size_t hash, uint32_t index);
    void grow();

    std::u16string folder_texts_;
    std::vector<folder_record> folders_;
    std::vector<std::string> names_; // blocks of name_block bytes, never moved once made
    std::deque<entry> entries_;         // grows without copying what it holds
    // Open addressing (linear probing) over entry indices, by output hash and by path hash.
    std::vector<uint32_t> by_output_;
    std::vector<uint32_t> by_path_;
    std::size_t live_ = 0;
};

} // namespace codec
