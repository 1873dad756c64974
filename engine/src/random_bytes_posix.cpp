/*
 * Fills buffers from getrandom, retrying after EINTR and after short reads. Small requests come
 * from a 64 KiB reserve guarded by a mutex, which is refilled whole when it runs short and zeroed
 * as it is handed out.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/random.h>

#include "random_bytes.h"

namespace codec::platform {

bool random_bytes(void* data, std::size_t length) {
    auto* p = static_cast<unsigned char*>(data);
    while (length) {
        const ssize_t n = ::getrandom(p, length, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

// About a hundred files' worth (a sealed block's filler and a name each).
constexpr std::size_t reserve_size = 65536;

struct random_reserve {
    std::mutex mutex;
    unsigned char bytes[reserve_size];
    // Starts as if all bytes were used, so the first call refills before it gives anything out.
    std::size_t used = reserve_size;
};

random_reserve& reserve() {
    static random_reserve r;
    return r;
}

} // namespace

bool reserved_random_bytes(void* data, std::size_t length) {
    if (length > reserve_size / 4) return random_bytes(data, length);
    random_reserve& r = reserve();
    std::lock_guard lock(r.mutex);
    // With 100 bytes left and 200 wanted, the whole reserve is drawn again and those 100 bytes are
    // dropped.
    if (reserve_size - r.used < length) {
        if (!random_bytes(r.bytes, reserve_size)) return false;
        r.used = 0;
    }
    unsigned char* from = r.bytes + r.used;
    std::memcpy(data, from, length);
    std::fill(from, from + length, 0);
    r.used += length;
    return true;
}

} // namespace codec::platform
