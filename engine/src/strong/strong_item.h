#pragma once

// The two per-file steps of the authenticated format and the memory they share.

#include <algorithm>
#include <cstdint>
#include <string>

#include "codec/file_item.h"
#include "item_work.h"
#include "codec/strong_format.h"

namespace codec::strong {

// A chunk as stored: its encrypted bytes and its tag.
inline constexpr uint32_t sealed_chunk_bytes = chunk_bytes + static_cast<uint32_t>(tag_bytes);
// The small buffer: the info record in clear, the file's keys, the info record as stored, and
// the keystream of the chunk being encrypted or decrypted.
inline constexpr uint32_t work_info_offset = 0;
inline constexpr uint32_t work_keys_offset = 1024;
inline constexpr uint32_t work_record_offset = 1152;
inline constexpr uint32_t work_keystream_offset = 2048;
inline constexpr uint32_t work_small_size = 2048 + 4096;

// Content chunks of a file of size bytes: at least one (an empty file has one empty chunk).
constexpr uint64_t chunk_count(uint64_t size) { return size == 0 ? 1 : (size + chunk_bytes - 1) / chunk_bytes; }
// The length of a version-4096 file holding size bytes.
constexpr uint64_t file_size_for(uint64_t size) { return data_offset + size + chunk_count(size) * tag_bytes; }

// Chunks per piece handed to the piece writer: several when it has a thread of its own (each
// hand-over wakes the other thread), one otherwise.
constexpr uint32_t piece_chunks_for(bool threaded) { return threaded ? 8 : 1; }

// The secure memory of one file, the batch's where it has a pool: the small buffer, wiped when
// the file ends however it ends, and the piece writer's slots (which the writer wipes). Throws
// error 2 when the memory cannot be had.
class work_memory {
public:
    explicit work_memory(item_context& context)
        : context_(context),
          small_(::codec::detail::pooled(context, own_, ::codec::detail::pool_sealed, work_small_size)) {}
    ~work_memory() { secure_wipe(small_.data(), work_small_size); }
    work_memory(const work_memory&) = delete;
    work_memory& operator=(const work_memory&) = delete;

    uint8_t* info() { return small_.data() + work_info_offset; }
    uint8_t* keys() { return small_.data() + work_keys_offset; }
    uint8_t* record() { return small_.data() + work_record_offset; }
    uint8_t* keystream() { return small_.data() + work_keystream_offset; }
    SafeBuffer& slots(uint32_t size) {
        return ::codec::detail::pooled(context_, own_, ::codec::detail::pool_pieces, size);
    }

private:
    item_context& context_;
    ::codec::detail::secure_pool own_;
    SafeBuffer& small_;
};

inline void put_u64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint64_t get_u64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// What a reader learns from a file's header and info record.
struct opened_file {
    bool header_read = false; // header holds the clear fields (also when a later check failed)
    header_fields header;
    std::u16string name;
    uint64_t plain_size = 0;
    uint64_t modified = 0; // 100-ns intervals since 1601
};

// Reads the header and the info record from the start of source and checks both: keys receives
// the file's keys (64 bytes), record is room for the info record as stored, info for it in
// clear (all secure memory of the caller); the cipher library is left with the file's cipher
// and key. Throws error 5 or 6 for the header, 7 for a wrong password, 8 for a changed file.
void open_file(FileStream& source, key_cache& cache, uint8_t* keys, uint8_t* record, uint8_t* info,
               opened_file& opened);

void encrypt_file(item_context& ctx, const std::u16string& path, FileStream& source, ::codec::detail::pending_output& out,
                  std::u16string& hint);
void decrypt_file(item_context& ctx, const std::u16string& path, FileStream& source, ::codec::detail::pending_output& out,
                  std::u16string& hint);

} // namespace codec::strong
