#pragma once

// The two per-file steps of the authenticated format and the memory they share.

#include <algorithm>
#include <cstdint>
#include <string>

#include "codec/file_item.h"
#include "item_work.h"
#include "codec/strong_format.h"

namespace codec::strong {

// Chunks per read or write.
inline constexpr uint32_t piece_chunks = 16;
// The data buffer: a piece of plaintext, then the same piece encrypted with its tags (and room
// for the header and info record ahead of the first one).
inline constexpr uint32_t work_buffer_size =
    piece_chunks * chunk_bytes + static_cast<uint32_t>(data_offset) + piece_chunks * (chunk_bytes + tag_bytes) + 16;
// The small buffer: the info record in clear, then the file's keys.
inline constexpr uint32_t work_info_offset = 0;
inline constexpr uint32_t work_keys_offset = 1024;
inline constexpr uint32_t work_small_size = 2048;

// Content chunks of a file of size bytes: at least one (an empty file has one empty chunk).
constexpr uint64_t chunk_count(uint64_t size) { return size == 0 ? 1 : (size + chunk_bytes - 1) / chunk_bytes; }
// The length of a version-4096 file holding size bytes.
constexpr uint64_t file_size_for(uint64_t size) { return data_offset + size + chunk_count(size) * tag_bytes; }

// The secure memory of one file, the batch's where it has a pool, wiped when the file ends
// however it ends: the info record in clear and the file's keys; a piece of plaintext and the
// same piece encrypted with its tags. Throws error 2 when the memory cannot be had.
class work_memory {
public:
    explicit work_memory(item_context& context)
        : small_(::codec::detail::pooled(context, own_, ::codec::detail::pool_sealed, work_small_size)),
          big_(::codec::detail::pooled(context, own_, ::codec::detail::pool_pieces, work_buffer_size)) {}
    ~work_memory() {
        secure_wipe(small_.data(), work_small_size);
        secure_wipe(big_.data(), piece_chunks * chunk_bytes - plain_unused_);
        secure_wipe(sealed(), sealed_used_);
    }
    work_memory(const work_memory&) = delete;
    work_memory& operator=(const work_memory&) = delete;

    uint8_t* info() { return small_.data() + work_info_offset; }
    uint8_t* keys() { return small_.data() + work_keys_offset; }
    uint8_t* plain() { return big_.data(); }
    uint8_t* sealed() { return big_.data() + piece_chunks * chunk_bytes; }
    // Only the parts a file of this size can touch are wiped at the end (a small file need not
    // wipe the whole buffer). Call before the buffer is used.
    void limit_to(uint64_t plain_size) {
        const uint64_t plain = std::min<uint64_t>((plain_size + 15) / 16 * 16, piece_chunks * chunk_bytes);
        plain_unused_ = static_cast<uint32_t>(piece_chunks * chunk_bytes - plain);
        const uint64_t chunks = std::min<uint64_t>(chunk_count(plain_size), piece_chunks);
        sealed_used_ = static_cast<uint32_t>(
            std::min<uint64_t>(data_offset + chunks * (chunk_bytes + tag_bytes) + 16,
                               work_buffer_size - piece_chunks * chunk_bytes));
    }

private:
    uint32_t plain_unused_ = 0;
    uint32_t sealed_used_ = work_buffer_size - piece_chunks * chunk_bytes;
    ::codec::detail::secure_pool own_;
    SafeBuffer& small_;
    SafeBuffer& big_;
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
