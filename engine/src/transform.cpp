/*
 * Switches the engine's block transform between two rows: a legacy block decryption whose key
 * schedule lives in one process-wide secure buffer, and the varn32cipher library. Selecting a row
 * sets two function pointers, one for raw buffers and one for a stream's buffer, and every later
 * current_* call goes through them. The library row is the default. load_legacy_key must run
 * before the legacy row can change any data.
 */
#include "codec/transform.h"

#include "codec/file_stream.h"
#include "legacy_aes.h"
#include "varn32cipher/safe_buffer.h"
#include "varn32cipher/varn32cipher.h"

namespace codec {
namespace {

using buffer_transform_fn = int (*)(uint8_t* data, uint32_t length, int direction);
using stream_transform_fn = void (*)(FileStream& stream, int direction);

SafeBuffer& legacy_schedule() {
    static SafeBuffer schedule;
    return schedule;
}

int legacy_buffer(uint8_t* data, uint32_t length, int) {
    const SafeBuffer& s = legacy_schedule();
    if (!s.data()) return 1;
    // Only whole 16-byte blocks are touched: 40 bytes give 2 blocks and leave the last 8 as they
    // were. The direction is ignored, and the result is 1 even without a key.
    legacy_aes::decrypt_blocks(reinterpret_cast<const uint32_t*>(s.data()), data, length / 16);
    return 1;
}

void legacy_stream(FileStream& stream, int direction) {
    legacy_buffer(stream.data(), stream.capacity(), direction);
}

int library_buffer(uint8_t* data, uint32_t length, int direction) {
    // Only the low byte of direction reaches the library.
    return varn32cipher::codec(data, length, direction & 0xFF);
}

// One call over the whole buffer gives the same bytes as one call per block (ECB) in a
// fraction of the time.
void library_stream(FileStream& stream, int direction) {
    varn32cipher::codec(stream.data(), stream.capacity(), direction & 0xFF);
}

struct row {
    buffer_transform_fn buffer;
    stream_transform_fn stream;
};
constexpr row table[2] = {{legacy_buffer, legacy_stream}, {library_buffer, library_stream}};

int current_row = row_library;
buffer_transform_fn buffer_slot = library_buffer;
stream_transform_fn stream_slot = library_stream;

} // namespace

void select_transform_row(int r) {
    // Any value other than row_legacy selects the library row.
    current_row = r == row_legacy ? row_legacy : row_library;
    buffer_slot = table[current_row].buffer;
    stream_slot = table[current_row].stream;
}

int selected_transform_row() { return current_row; }

int current_buffer_transform(uint8_t* data, uint32_t length, int direction) {
    return buffer_slot(data, length, direction);
}

void current_stream_transform(FileStream& stream, int direction) {
    // A stream with no capacity is skipped.
    if (stream.capacity() != 0) stream_slot(stream, direction);
}

bool load_legacy_key(const uint8_t* key) {
    SafeBuffer& s = legacy_schedule();
    // The schedule memory is allocated once; later keys overwrite it in place.
    if (!s.data() && !s.Allocate(legacy_aes::schedule_words * 4, SafeBuffer::automatic)) return false;
    legacy_aes::expand_decryption_key(key, reinterpret_cast<uint32_t*>(s.data()));
    return true;
}

void clear_legacy_key() { legacy_schedule().Release(); }

} // namespace codec
