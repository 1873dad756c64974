// CAST-256 on sixteen blocks at once with AVX-512.
#include <immintrin.h>

#include "cast256/cast256_paths.h"
#include "cast256/cast256_simd.h"

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 reports its own _mm512_undefined_* placeholders as uninitialized (GCC bug 105593).
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace varn32cipher::cast256_cipher {
namespace {

__m512i lane_pattern(char b0, char b1, char b2, char b3) {
    return _mm512_broadcast_i32x4(_mm_setr_epi8(
        b0, b1, b2, b3, char(b0 + 4), char(b1 + 4), char(b2 + 4), char(b3 + 4), char(b0 + 8), char(b1 + 8),
        char(b2 + 8), char(b3 + 8), char(b0 + 12), char(b1 + 12), char(b2 + 12), char(b3 + 12)));
}

// vpshufb mask: byte n of each 32-bit lane moved to the bottom, the rest zeroed.
__m512i byte_selector(char n) {
    const char z = char(0x80); // high bit set: zero; still set after the per-lane offsets
    return lane_pattern(n, z, z, z);
}

struct avx512 {
    using vec = __m512i;
    static constexpr size_t lanes = 16;
    static vec load(const uint8_t* p) { return _mm512_loadu_si512(p); }
    static void store(uint8_t* p, vec v) { _mm512_storeu_si512(p, v); }
    static vec bswap(vec v) { return _mm512_shuffle_epi8(v, lane_pattern(3, 2, 1, 0)); }
    static vec set1(uint32_t k) { return _mm512_set1_epi32(static_cast<int>(k)); }
    static vec add(vec a, vec b) { return _mm512_add_epi32(a, b); }
    static vec sub(vec a, vec b) { return _mm512_sub_epi32(a, b); }
    static vec xor2(vec a, vec b) { return _mm512_xor_si512(a, b); }
    static vec rotl(vec a, uint32_t n) { return _mm512_rolv_epi32(a, set1(n)); }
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

// Two register sets (32 blocks) in flight hide most of the gather latency.
constexpr int sets = 2;

} // namespace

size_t encrypt_avx512(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    const size_t done = simd::encrypt<avx512, sets>(ks, in, out, blocks);
    return done + simd::encrypt<avx512, 1>(ks, in + 16 * done, out + 16 * done, blocks - done);
}

size_t decrypt_avx512(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    const size_t done = simd::decrypt<avx512, sets>(ks, in, out, blocks);
    return done + simd::decrypt<avx512, 1>(ks, in + 16 * done, out + 16 * done, blocks - done);
}

} // namespace varn32cipher::cast256_cipher
