/*
 * Fills a buffer from BCryptGenRandom's system-preferred generator, in pieces no larger than
 * 0x10000000 bytes, so each count fits its ULONG argument.
 */
#include "random_source.h"

#include <windows.h>

#include <bcrypt.h>

#include <cstdint>

namespace varn32::detail {

bool random_bytes(void* out, std::size_t n)
{
    auto* p = static_cast<std::uint8_t*>(out);
    while (n) {
        const ULONG piece = n < 0x10000000u ? ULONG(n) : 0x10000000u;
        if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, p, piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
            return false;
        p += piece;
        n -= piece;
    }
    return true;
}

} // namespace varn32::detail
