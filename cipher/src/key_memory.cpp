#include "key_memory.h"

#include "varn32cipher/safe_buffer.h"

namespace varn32cipher {
namespace {

constexpr int slots = 4;

SafeBuffer& memory() {
    static SafeBuffer m;
    return m;
}

// Only when no secure memory at all can be had: the schedules still work, in ordinary memory.
alignas(64) uint8_t fallback[slots * key_slot_size];

} // namespace

uint8_t* key_slot(int algorithm) {
    if (algorithm < 0 || algorithm >= slots) algorithm = 0;
    SafeBuffer& m = memory();
    if (!m.data() && !m.Allocate(slots * key_slot_size, SafeBuffer::automatic)) return fallback + algorithm * key_slot_size;
    return m.data() + algorithm * key_slot_size;
}

void release_key_memory() {
    memory().Release();
    secure_wipe(fallback, sizeof fallback);
}

} // namespace varn32cipher
