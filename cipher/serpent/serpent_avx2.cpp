// Serpent on AVX2: 8 blocks per pass, word k of every block gathered in register xk.
#if defined(__x86_64__)

#include <immintrin.h>

#include "serpent/serpent_paths.h"
#include "serpent/serpent_rounds.h"

namespace varn32cipher::serpent_cipher {
namespace {

// The vector word type handed to the round templates. Each of its eight 32-bit lanes carries one
// block's word, and every operation acts lane by lane.
struct avx2_word {
    __m256i v;
    static avx2_word splat(uint32_t x) { return {_mm256_set1_epi32(int(x))}; }
    friend avx2_word operator&(avx2_word a, avx2_word b) { return {_mm256_and_si256(a.v, b.v)}; }
    friend avx2_word operator|(avx2_word a, avx2_word b) { return {_mm256_or_si256(a.v, b.v)}; }
    friend avx2_word operator^(avx2_word a, avx2_word b) { return {_mm256_xor_si256(a.v, b.v)}; }
    // AVX2 has no bitwise NOT, so the word is XORed with all ones.
    friend avx2_word operator~(avx2_word a) { return {_mm256_xor_si256(a.v, _mm256_set1_epi32(-1))}; }
    // Two plain XORs; AVX2 has no three-input logic instruction.
    friend avx2_word xor3(avx2_word a, avx2_word b, avx2_word c) { return a ^ b ^ c; }
    template <int N> friend avx2_word rotl(avx2_word a) {
        // AVX2 has no 32-bit rotate, so two shifts are ORed. With N = 11, the word shifted left by
        // 11 is ORed with it shifted right by 21.
        return {_mm256_or_si256(_mm256_slli_epi32(a.v, N), _mm256_srli_epi32(a.v, 32 - N))};
    }
    template <int N> friend avx2_word shl(avx2_word a) { return {_mm256_slli_epi32(a.v, N)}; }
};

// Each 128-bit lane holds one block. Reversing its 16 bytes turns the big-endian block into
// four little-endian words x0..x3; the 4x4 transpose then gathers equal words of four blocks.
SERPENT_INLINE __m256i reverse_blocks(__m256i v) {
    // _mm256_setr_epi8 lists bytes from the lowest. The byte shuffle never crosses 128-bit lanes,
    // so the 15..0 pattern is repeated once for each lane.
    const __m256i reverse = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                             15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm256_shuffle_epi8(v, reverse);
}

// Transposes the 4x4 word matrix of each lane; its own inverse.
SERPENT_INLINE void transpose(__m256i& a, __m256i& b, __m256i& c, __m256i& d) {
    // Loads put blocks 0,1 in a, 2,3 in b, 4,5 in c and 6,7 in d. Afterwards the low lane of a
    // holds word x0 of blocks 0, 2, 4 and 6 and its high lane x0 of 1, 3, 5 and 7; store undoes
    // this order.
    const __m256i t0 = _mm256_unpacklo_epi32(a, b);
    const __m256i t1 = _mm256_unpackhi_epi32(a, b);
    const __m256i t2 = _mm256_unpacklo_epi32(c, d);
    const __m256i t3 = _mm256_unpackhi_epi32(c, d);
    a = _mm256_unpacklo_epi64(t0, t2);
    b = _mm256_unpackhi_epi64(t0, t2);
    c = _mm256_unpacklo_epi64(t1, t3);
    d = _mm256_unpackhi_epi64(t1, t3);
}

struct eight_blocks {
    avx2_word x0, x1, x2, x3;

    // Reads 128 bytes without any alignment requirement.
    explicit eight_blocks(const uint8_t* in) {
        __m256i a = reverse_blocks(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)));
        __m256i b = reverse_blocks(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32)));
        __m256i c = reverse_blocks(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 64)));
        __m256i d = reverse_blocks(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 96)));
        transpose(a, b, c, d);
        x0 = {a};
        x1 = {b};
        x2 = {c};
        x3 = {d};
    }

    void store(uint8_t* out) const {
        __m256i a = x0.v, b = x1.v, c = x2.v, d = x3.v;
        transpose(a, b, c, d);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), reverse_blocks(a));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), reverse_blocks(b));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64), reverse_blocks(c));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 96), reverse_blocks(d));
    }
};

constexpr size_t group_bytes = avx2_width * 16;

} // namespace

// groups counts passes, not blocks. Each pass loads one whole group before storing it, so in may
// equal out.
void encrypt_avx2(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t groups) {
    for (size_t g = 0; g < groups; ++g, in += group_bytes, out += group_bytes) {
        eight_blocks b(in);
        encrypt_words<formula_sboxes>(b.x0, b.x1, b.x2, b.x3, keys);
        b.store(out);
    }
}

void decrypt_avx2(const uint32_t* keys, const uint8_t* in, uint8_t* out, size_t groups) {
    for (size_t g = 0; g < groups; ++g, in += group_bytes, out += group_bytes) {
        eight_blocks b(in);
        decrypt_words<formula_sboxes>(b.x0, b.x1, b.x2, b.x3, keys);
        b.store(out);
    }
}

} // namespace varn32cipher::serpent_cipher

#endif
