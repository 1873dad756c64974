// Serpent on AVX-512: 16 blocks per pass, word k of every block gathered in register xk.
// vpternlogd computes any function of three inputs, so each S-box output is two functions of
// x0..x2 chosen between by x3: 12 instructions per S-box, derived at compile time from the
// same circuits the other paths run.
#if defined(__x86_64__)

// GCC 12's AVX-512 intrinsics start from a self-initialised "undefined" register, which its
// maybe-uninitialized check reports at every use.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include "serpent/serpent_paths.h"
#include "serpent/serpent_rounds.h"

namespace varn32cipher::serpent_cipher {
namespace {

// Only ^ of the bitwise operators: the S-boxes here are ternary-logic instructions.
struct avx512_word {
    __m512i v;
    static avx512_word splat(uint32_t x) { return {_mm512_set1_epi32(int(x))}; }
    friend avx512_word operator^(avx512_word a, avx512_word b) { return {_mm512_xor_si512(a.v, b.v)}; }
    friend avx512_word xor3(avx512_word a, avx512_word b, avx512_word c) {
        return {_mm512_ternarylogic_epi32(a.v, b.v, c.v, 0x96)};
    }
    template <int N> friend avx512_word rotl(avx512_word a) { return {_mm512_rol_epi32(a.v, N)}; }
    template <int N> friend avx512_word shl(avx512_word a) { return {_mm512_slli_epi32(a.v, N)}; }
};

// One S-box output with truth table T (bit x0 + 2 x1 + 4 x2 + 8 x3). vpternlogd(A, B, C, imm)
// looks up bit 4A + 2B + C of imm, so (x2, x1, x0) index the 8-bit halves of T directly;
// 0xE4 is "C ? A : B", with A = the high half's result, B = the low half's and C = x3 (the
// destination A is then a temporary, which spares a register copy).
template <uint16_t T>
SERPENT_INLINE __m512i sbox_output(__m512i x0, __m512i x1, __m512i x2, __m512i x3) {
    constexpr int low = T & 0xFF, high = T >> 8;
    const __m512i when_clear = _mm512_ternarylogic_epi32(x2, x1, x0, low);
    if constexpr (low == high) return when_clear;
    const __m512i when_set = _mm512_ternarylogic_epi32(x2, x1, x0, high);
    return _mm512_ternarylogic_epi32(when_set, when_clear, x3, 0xE4);
}

template <sbox_tables T>
SERPENT_INLINE void apply_tables(avx512_word& x0, avx512_word& x1, avx512_word& x2, avx512_word& x3) {
    const __m512i y0 = sbox_output<T.y[0]>(x0.v, x1.v, x2.v, x3.v);
    const __m512i y1 = sbox_output<T.y[1]>(x0.v, x1.v, x2.v, x3.v);
    const __m512i y2 = sbox_output<T.y[2]>(x0.v, x1.v, x2.v, x3.v);
    const __m512i y3 = sbox_output<T.y[3]>(x0.v, x1.v, x2.v, x3.v);
    x0 = {y0};
    x1 = {y1};
    x2 = {y2};
    x3 = {y3};
}

struct ternary_sboxes {
    template <int I>
    SERPENT_INLINE static void forward(avx512_word& x0, avx512_word& x1, avx512_word& x2, avx512_word& x3) {
        apply_tables<sbox_truth_tables<I, false>()>(x0, x1, x2, x3);
    }
    template <int I>
    SERPENT_INLINE static void inverse(avx512_word& x0, avx512_word& x1, avx512_word& x2, avx512_word& x3) {
        apply_tables<sbox_truth_tables<I, true>()>(x0, x1, x2, x3);
    }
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
