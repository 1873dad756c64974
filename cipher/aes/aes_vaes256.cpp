// VAES on 256-bit registers, two blocks per register. Compiled with -mavx2 -maes -mvaes.

#include <immintrin.h>

#include "aes/aes_simd.h"
#include "aes/aes_simd_rounds.h"

namespace varn32cipher::aes_cipher {
namespace {

struct vaes256_ops {
    using vec = __m256i;
    static constexpr size_t lanes = 2;
    static vec key(const uint8_t* k) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(k)); }
    static vec load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(uint8_t* p, vec v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    // The one block left over sits in the low half; the high half is neither read nor written.
    static vec load_partial(const uint8_t* p, size_t) {
        return _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static void store_partial(uint8_t* p, vec v, size_t) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
    }
    static vec xor_(vec a, vec b) { return _mm256_xor_si256(a, b); }
    static vec enc(vec a, vec k) { return _mm256_aesenc_epi128(a, k); }
    static vec enclast(vec a, vec k) { return _mm256_aesenclast_epi128(a, k); }
    static vec dec(vec a, vec k) { return _mm256_aesdec_epi128(a, k); }
    static vec declast(vec a, vec k) { return _mm256_aesdeclast_epi128(a, k); }
};

} // namespace

void vaes256_encrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    run_blocks<vaes256_ops, false>(ks, in, out, blocks);
}

void vaes256_decrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    run_blocks<vaes256_ops, true>(ks, in, out, blocks);
}

} // namespace varn32cipher::aes_cipher
