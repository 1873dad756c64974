/*
 * Computes the standard reflected CRC-32 (polynomial 0xEDB88320) by slicing-by-16, taking sixteen
 * input bytes per step through sixteen lookup tables. On x86-64 with carry-less multiply,
 * crc32_update hands the whole 16-byte blocks of inputs of 64 bytes or more to the folding code
 * and finishes the rest with the tables. The state is complemented on the way in and out, so
 * callers chain calls over consecutive pieces starting from 0.
 */
#include "codec/crc32.h"

#include <array>
#include <cstring>

#include "crc32_clmul.h"

namespace codec {
namespace {

// tables[k][b]: the CRC state contribution of byte b followed by k zero bytes.
using crc_tables = std::array<std::array<uint32_t, 256>, 16>;

crc_tables make_tables() {
    crc_tables t{};
    for (uint32_t b = 0; b < 256; ++b) {
        uint32_t c = b;
        for (int i = 0; i < 8; ++i) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][b] = c;
    }
    for (std::size_t k = 1; k < 16; ++k)
        for (uint32_t b = 0; b < 256; ++b) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF];
    return t;
}

// Built at start-up rather than stored: 16 KiB of tables would not fit the self-extracting
// stub, which carries this code in 52,224 bytes.
const crc_tables tables = make_tables();

inline uint32_t load_le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Works on the internal state (not complemented).
uint32_t slice16(uint32_t state, const uint8_t* p, std::size_t n) {
    while (n >= 16) {
        // The state lines up with the first four bytes of the block, so it is mixed in there; byte
        // j of the block then needs table 15 - j, because 15 - j bytes follow it.
        const uint32_t a = load_le32(p) ^ state;
        const uint32_t b = load_le32(p + 4);
        const uint32_t c = load_le32(p + 8);
        const uint32_t d = load_le32(p + 12);
        state = tables[15][a & 0xFF] ^ tables[14][(a >> 8) & 0xFF] ^ tables[13][(a >> 16) & 0xFF] ^
                tables[12][a >> 24] ^ tables[11][b & 0xFF] ^ tables[10][(b >> 8) & 0xFF] ^
                tables[9][(b >> 16) & 0xFF] ^ tables[8][b >> 24] ^ tables[7][c & 0xFF] ^
                tables[6][(c >> 8) & 0xFF] ^ tables[5][(c >> 16) & 0xFF] ^ tables[4][c >> 24] ^
                tables[3][d & 0xFF] ^ tables[2][(d >> 8) & 0xFF] ^ tables[1][(d >> 16) & 0xFF] ^
                tables[0][d >> 24];
        p += 16;
        n -= 16;
    }
    while (n--) state = (state >> 8) ^ tables[0][(state ^ *p++) & 0xFF];
    return state;
}

bool detect_clmul() {
#if QL_CRC32_HAVE_CLMUL
    return detail::crc32_clmul_available();
#else
    return false;
#endif
}

} // namespace

uint32_t crc32_update_portable(uint32_t crc, const void* data, std::size_t length) {
    return ~slice16(~crc, static_cast<const uint8_t*>(data), length);
}

bool crc32_uses_clmul() {
    // Detection runs once, on the first call; later calls return the stored answer.
    static const bool available = detect_clmul();
    return available;
}

uint32_t crc32_update(uint32_t crc, const void* data, std::size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t state = ~crc;
#if QL_CRC32_HAVE_CLMUL
    if (length >= 64 && crc32_uses_clmul()) {
        static const bool wide = detail::crc32_vpclmul_available();
        // Clears the low four bits: 100 bytes gives a bulk of 96, and the last 4 go through the
        // tables. The 512-bit fold needs at least 256 bytes; otherwise the 128-bit one is used.
        const std::size_t bulk = length & ~std::size_t{15};
        state = wide && bulk >= 256 ? detail::crc32_vpclmul_fold(state, p, bulk)
                                    : detail::crc32_clmul_fold(state, p, bulk);
        p += bulk;
        length -= bulk;
    }
#endif
    return ~slice16(state, p, length);
}

} // namespace codec
