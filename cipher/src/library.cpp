#include "varn32cipher/varn32cipher.h"

#include <cstring>

#include "algorithm.h"
#include "key_memory.h"
#include "varn32cipher/safe_buffer.h"

namespace varn32cipher {
namespace {

// The library's one instance. The scratch buffers release (and wipe) themselves at unload.
struct library_state {
    int selected = aes;
    key_setup_fn key_setup = nullptr;
    blocks_fn encrypt = nullptr;
    blocks_fn decrypt = nullptr;
    SafeBuffer input;
    SafeBuffer output;

    library_state() {
        const algorithm_entry& e = algorithm_table_entry(aes);
        key_setup = e.key_setup;
        encrypt = e.encrypt;
        decrypt = e.decrypt;
    }
};

library_state& state() {
    static library_state s;
    return s;
}

bool scratch_ready(const library_state& s) {
    return s.input.data() && s.output.data() && s.input.size() >= scratch_size &&
           s.output.size() >= scratch_size;
}

} // namespace

extern "C" {

bool initialize() {
    library_state& s = state();
    s.output.Release();
    if (!s.input.Allocate(scratch_size, SafeBuffer::automatic)) return false;
    return s.output.Allocate(scratch_size, SafeBuffer::automatic);
}

void select_algorithm(int id) {
    if (id < 0 || id >= algorithm_count) id = aes;
    library_state& s = state();
    const algorithm_entry& e = algorithm_table_entry(id);
    s.selected = id;
    s.key_setup = e.key_setup;
    s.encrypt = e.encrypt;
    s.decrypt = e.decrypt;
}

void select_key(const unsigned char* key) {
    if (!key) return;
    const size_t length = std::strlen(reinterpret_cast<const char*>(key));
    select_key_bits(key, static_cast<unsigned>(8 * length));
}

void select_key_bits(const unsigned char* key, unsigned int key_bits) {
    library_state& s = state();
    if (!s.key_setup || !key) return;
    s.key_setup(key, key_bits);
}

int get_selected_algorithm() { return state().selected; }

// Blocks pass through the secure scratch buffers, up to a whole buffer per pass. The result is
// the same as one block at a time, since the mode is ECB. Each pass overwrites what the last one
// left, so the scratch buffers are wiped once, when the call ends: neither keeps any of the
// caller's data (plaintext on one side or the other) after it.
int codec(unsigned char* data, unsigned int length, int direction) {
    library_state& s = state();
    if (!scratch_ready(s) || !data) return 1;
    const blocks_fn op = (direction & 0xFF) ? s.encrypt : s.decrypt;
    size_t remaining = length / block_size * block_size;
    const size_t used = remaining < scratch_size ? remaining : scratch_size;
    while (remaining) {
        const size_t chunk = remaining < scratch_size ? remaining : scratch_size;
        std::memcpy(s.input.data(), data, chunk);
        op(s.input.data(), s.output.data(), chunk / block_size);
        std::memcpy(data, s.output.data(), chunk);
        data += chunk;
        remaining -= chunk;
    }
    secure_wipe(s.input.data(), used);
    secure_wipe(s.output.data(), used);
    return 1;
}

void codec_128bit_block(unsigned char* block, int direction) {
    library_state& s = state();
    if (!scratch_ready(s) || !block) return;
    const blocks_fn op = (direction & 0xFF) ? s.encrypt : s.decrypt;
    secure_wipe(s.input.data(), block_size);
    secure_wipe(s.output.data(), block_size);
    std::memcpy(s.input.data(), block, block_size);
    op(s.input.data(), s.output.data(), 1);
    std::memcpy(block, s.output.data(), block_size);
}

void release_keys() { release_key_memory(); }

} // extern "C"

} // namespace varn32cipher
