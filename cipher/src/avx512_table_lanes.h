#pragma once

// Sixteen 32-bit lanes of AVX-512 for the table-driven ciphers (Twofish, CAST-256): the
// operations both need to run sixteen blocks at once, with S-box lookups as gathers. Each
// cipher derives its adapter from this and adds the few operations only it uses. Included only
// by files compiled with -mavx512f -mavx512bw -mavx512vl.

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 reports its own _mm512_undefined_* placeholders as uninitialized (GCC bug 105593);
// this holds for the rest of each file that includes this header.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace varn32cipher::avx512_table_lanes {

// vpshufb mask repeating the byte pattern b0..b3 in every 32-bit lane (a byte with its high bit
// set gives zero; it stays set after the per-lane offsets).
inline __m512i lane_pattern(char b0, char b1, char b2, char b3) {
    return _mm512_broadcast_i32x4(_mm_setr_epi8(
        b0, b1, b2, b3, char(b0 + 4), char(b1 + 4), char(b2 + 4), char(b3 + 4), char(b0 + 8), char(b1 + 8),
        char(b2 + 8), char(b3 + 8), char(b0 + 12), char(b1 + 12), char(b2 + 12), char(b3 + 12)));
}

// vpshufb mask: byte n of each 32-bit lane moved to the bottom, the rest zeroed.
inline __m512i byte_selector(char n) {
    const char z = char(0x80);
    return lane_pattern(n, z, z, z);
}

struct u32x16 {
    using vec = __m512i;
    static constexpr size_t lanes = 16;
    static vec load(const uint8_t* p) { return _mm512_loadu_si512(p); }
    static void store(uint8_t* p, vec v) { _mm512_storeu_si512(p, v); }
    static vec set1(uint32_t k) { return _mm512_set1_epi32(static_cast<int>(k)); }
    static vec add(vec a, vec b) { return _mm512_add_epi32(a, b); }
    static vec xor2(vec a, vec b) { return _mm512_xor_si512(a, b); }
    static vec byte0(vec x) { return _mm512_and_si512(x, _mm512_set1_epi32(0xFF)); }
    static vec byte1(vec x) { return _mm512_shuffle_epi8(x, byte_selector(1)); }
    static vec byte2(vec x) { return _mm512_shuffle_epi8(x, byte_selector(2)); }
    static vec byte3(vec x) { return _mm512_srli_epi32(x, 24); }
    static vec gather(const uint32_t* table, vec index) { return _mm512_i32gather_epi32(index, table, 4); }
    static vec unpacklo32(vec a, vec b) { return _mm512_unpacklo_epi32(a, b); }
    static vec unpackhi32(vec a, vec b) { return _mm512_unpackhi_epi32(a, b); }
    static vec unpacklo64(vec a, vec b) { return _mm512_unpacklo_epi64(a, b); }
    static vec unpackhi64(vec a, vec b) { return _mm512_unpackhi_epi64(a, b); }
};

} // namespace varn32cipher::avx512_table_lanes
