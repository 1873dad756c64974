// Twofish on sixteen blocks at once with AVX-512.
#include <immintrin.h>

#include "twofish/twofish_paths.h"
#include "twofish/twofish_simd.h"

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 reports its own _mm512_undefined_* placeholders as uninitialized (GCC bug 105593).
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace varn32cipher::twofish_cipher {
namespace {

// vpshufb mask: byte n of each 32-bit lane moved to the bottom, the rest zeroed.
__m512i byte_selector(int n) {
    const char z = char(0x80);
    return _mm512_broadcast_i32x4(
        _mm_setr_epi8(char(n), z, z, z, char(n + 4), z, z, z, char(n + 8), z, z, z, char(n + 12), z, z, z));
}

struct avx512 {
    using vec = __m512i;
    static constexpr size_t lanes = 16;
    static vec load(const uint8_t* p) { return _mm512_loadu_si512(p); }
    static void store(uint8_t* p, vec v) { _mm512_storeu_si512(p, v); }
    static vec set1(uint32_t k) { return _mm512_set1_epi32(static_cast<int>(k)); }
    static vec add(vec a, vec b) { return _mm512_add_epi32(a, b); }
    static vec xor2(vec a, vec b) { return _mm512_xor_si512(a, b); }
    static vec xor3(vec a, vec b, vec c) { return _mm512_ternarylogic_epi32(a, b, c, 0x96); }
    static vec rotl1(vec a) { return _mm512_rol_epi32(a, 1); }
    static vec rotr1(vec a) { return _mm512_ror_epi32(a, 1); }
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

// Two register sets (32 blocks) in flight hide most of the gather latency; a third adds nothing.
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

} // namespace varn32cipher::twofish_cipher
