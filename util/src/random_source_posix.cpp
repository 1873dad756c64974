/*
 * Fills a buffer from getrandom, looping because a call may return fewer bytes than asked or be
 * interrupted by a signal.
 */
#include "random_source.h"

#include <errno.h>
#include <sys/random.h>

#include <cstdint>

namespace varn32::detail {

bool random_bytes(void* out, std::size_t n)
{
    auto* p = static_cast<std::uint8_t*>(out);
    while (n) {
        const ssize_t got = ::getrandom(p, n, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // A zero return counts as failure, so the loop cannot spin.
        if (got <= 0)
            return false;
        p += got;
        n -= std::size_t(got);
    }
    return true;
}

} // namespace varn32::detail
