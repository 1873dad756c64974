#include <cerrno>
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

} // namespace codec::platform
