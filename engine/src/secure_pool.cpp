/*
 * Keeps one buffer per purpose and reuses it while it is big enough; a larger request makes it
 * allocate again.
 */
#include "secure_pool.h"

namespace codec::detail {

SafeBuffer* secure_pool::get(pool_purpose purpose, uint32_t size) {
    SafeBuffer& buffer = buffers_[purpose];
    if (buffer.data() && buffer.size() >= size) return &buffer;
    if (!buffer.Allocate(size, SafeBuffer::automatic)) return nullptr;
    return &buffer;
}

void secure_pool::release() {
    for (SafeBuffer& buffer : buffers_) buffer.Release();
}

} // namespace codec::detail
