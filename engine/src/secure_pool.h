#pragma once

// Secure memory kept for a whole batch. Mapping secure memory is costly (each mapping changes
// the kernel's own page tables), so a batch of many small files takes its buffers once and
// each file wipes what it used before the next one gets them.

#include <cstdint>

#include "varn32cipher/safe_buffer.h"

namespace codec::detail {

enum pool_purpose : int {
    pool_sealed = 0, // the sealed block of one file
    pool_pieces = 1, // the piece writer's slots
    pool_purpose_count = 2
};

class secure_pool {
public:
    secure_pool() = default;
    secure_pool(const secure_pool&) = delete;
    secure_pool& operator=(const secure_pool&) = delete;
    ~secure_pool() { release(); }

    // A buffer of at least size bytes for the purpose, kept until release; null when it cannot
    // be had. Whoever uses it wipes what it wrote before letting go.
    SafeBuffer* get(pool_purpose purpose, uint32_t size);
    // Wipes and gives back every buffer.
    void release();

private:
    SafeBuffer buffers_[pool_purpose_count];
};

} // namespace codec::detail
