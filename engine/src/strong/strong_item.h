#pragma once

// The two per-file steps of the authenticated format and the memory they share.

#include <algorithm>
#include <cstdint>
#include <string>

#include "codec/file_item.h"
#include "item_work.h"
#include "piece_writer.h"
#include "strong_crypto.h"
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
inline constexpr uint32_t work_small_size = work_keystream_offset + detail::keystream_bytes;

// Content chunks of a file of size bytes: at least one (an empty file has one empty chunk).
constexpr uint64_t chunk_count(uint64_t size) { return size == 0 ? 1 : (size + chunk_bytes - 1) / chunk_bytes; }
// The length of a version-4096 file holding size bytes.
constexpr uint64_t file_size_for(uint64_t size) { return data_offset + size + chunk_count(size) * tag_bytes; }

// How a file's chunks go through the piece writer: several to a piece when the writer has a
// thread of its own (each hand-over wakes the other thread), one otherwise. lead: room before
// the first chunk.
struct piece_plan {
    explicit piece_plan(uint64_t size, uint32_t lead = 0)
        : plain_size(size), chunks(chunk_count(size)), threaded(size >= ::codec::detail::piece_writer::threaded_size),
          per_piece(threaded ? 8 : 1), piece_data(per_piece * sealed_chunk_bytes + lead) {}
    // The chunks of the piece that starts at chunk index, and their plain bytes when done bytes
    // went before.
    uint64_t chunks_from(uint64_t index) const { return std::min<uint64_t>(per_piece, chunks - index + 1); }
    uint32_t plain_bytes(uint64_t done, uint64_t here) const {
        return static_cast<uint32_t>(std::min<uint64_t>(plain_size - done, here * chunk_bytes));
    }
    uint32_t slots_size() const { return ::codec::detail::piece_writer::memory_needed(0, piece_data, threaded); }

    uint64_t plain_size;
    uint64_t chunks;
    bool threaded;
    uint32_t per_piece;
    uint32_t piece_data;
};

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
    // A piece writer for the plan: its slots are the batch's (or the file's own) secure memory.
    ::codec::detail::piece_writer writer(FileStream& dest, const piece_plan& plan,
                                         ::codec::detail::piece_writer::transform_fn transform, void* state) {
        return ::codec::detail::piece_writer(
            dest, context_.destination, nullptr, 0, plan.piece_data, plan.threaded, transform, state,
            ::codec::detail::pooled(context_, own_, ::codec::detail::pool_pieces, plan.slots_size()));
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
