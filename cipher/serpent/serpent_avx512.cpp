// Serpent on AVX-512: 16 blocks per pass, word k of every block gathered in register xk.
// vpternlogd computes any function of three inputs: the S-boxes take 8 to 10 of them
// (serpent_sboxes_ternary.h) and the linear transform's three-way XORs one each.
#if defined(__x86_64__)

// GCC 12's AVX-512 intrinsics start from a self-initialised "undefined" register, which its
// maybe-uninitialized check reports at every use.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include "serpent/serpent_paths.h"
#include "serpent/serpent_rounds.h"
#include "serpent/serpent_sboxes_ternary.h"

namespace varn32cipher::serpent_cipher {
namespace {

struct avx512_word {
    __m512i v;
    static avx512_word splat(uint32_t x) { return {_mm512_set1_epi32(int(x))}; }
    friend avx512_word operator^(avx512_word a, avx512_word b) { return {_mm512_xor_si512(a.v, b.v)}; }
    friend avx512_word xor3(avx512_word a, avx512_word b, avx512_word c) {
        return {_mm512_ternarylogic_epi32(a.v, b.v, c.v, 0x96)};
    }
    template <int IMM> friend avx512_word ternary(avx512_word a, avx512_word b, avx512_word c) {
        return {_mm512_ternarylogic_epi32(a.v, b.v, c.v, IMM)};
    }
    template <int N> friend avx512_word rotl(avx512_word a) { return {_mm512_rol_epi32(a.v, N)}; }
    template <int N> friend avx512_word shl(avx512_word a) { return {_mm512_slli_epi32(a.v, N)}; }
};

// Each 128-bit lane holds one block: reversing its bytes gives little-endian words x0..x3,
// and the transpose within lanes gathers equal words (see the AVX2 path).
SERPENT_INLINE __m512i reverse_blocks(__m512i v) {
    const __m512i reverse = _mm512_set_epi64(0x0001020304050607, 0x08090A0B0C0D0E0F,
                                             0x0001020304050607, 0x08090A0B0C0D0E0F,
                                             0x0001020304050607, 0x08090A0B0C0D0E0F,
                                             0x0001020304050607, 0x08090A0B0C0D0E0F);
    return _mm512_shuffle_epi8(v, reverse);
}

SERPENT_INLINE void transpose(__m512i& a, __m512i& b, __m512i& c, __m512i& d) {
    const __m512i t0 = _mm512_unpacklo_epi32(a, b);
    const __m512i t1 = _mm512_unpackhi_epi32(a, b);
    const __m512i t2 = _mm512_unpacklo_epi32(c, d);
    const __m512i t3 = _mm512_unpackhi_epi32(c, d);
    a = _mm512_unpacklo_epi64(t0, t2);
    b = _mm512_unpackhi_epi64(t0, t2);
    c = _mm512_unpacklo_epi64(t1, t3);
    d = _mm512_unpackhi_epi64(t1, t3);
}

struct sixteen_blocks {
    avx512_word x0, x1, x2, x3;

    explicit sixteen_blocks(const uint8_t* in) {
        __m512i a = reverse_blocks(_mm512_loadu_si512(in));
        __m512i b = reverse_blocks(_mm512_loadu_si512(in + 64));
        __m512i c = reverse_blocks(_mm512_loadu_si512(in + 128));
        __m512i d = reverse_blocks(_mm512_loadu_si512(in + 192));
        transpose(a, b, c, d);
        x0 = {a};
        x1 = {b};
        x2 = {c};
        x3 = {d};
    }

    void store(uint8_t* out) const {
        __m512i a = x0.v, b = x1.v, c = x2.v, d = x3.v;
        transpose(a, b, c, d);
        _mm512_storeu_si512(out, reverse_blocks(a));
        _mm512_storeu_si512(out + 64, reverse_blocks(b));
        _mm512_storeu_si512(out + 128, reverse_blocks(c));
        _mm512_storeu_si512(out + 192, reverse_blocks(d));
    }
};

constexpr size_t group_bytes = avx512_width * 16;

} // namespace

void encrypt_avx512(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t groups) {
    for (size_t g = 0; g < groups; ++g, in += group_bytes, out += group_bytes) {
        sixteen_blocks b(in);
        encrypt_words<ternary_sboxes>(b.x0, b.x1, b.x2, b.x3, keys);
        b.store(out);
    }
}

void decrypt_avx512(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t groups) {
    for (size_t g = 0; g < groups; ++g, in += group_bytes, out += group_bytes) {
        sixteen_blocks b(in);
        decrypt_words<ternary_sboxes>(b.x0, b.x1, b.x2, b.x3, keys);
        b.store(out);
    }
}

} // namespace varn32cipher::serpent_cipher

#endif
