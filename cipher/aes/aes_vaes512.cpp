// VAES on 512-bit registers, four blocks per register. Compiled with -mavx512f -mavx512bw
// -mavx512vl -mavx2 -maes -mvaes.

#include <immintrin.h>

#include "aes/aes_simd.h"
#include "aes/aes_simd_rounds.h"

namespace varn32cipher::aes_cipher {
namespace {

struct vaes512_ops {
    using vec = __m512i;
    static constexpr size_t lanes = 4;
    static vec key(const uint8_t* k) { return _mm512_load_si512(k); }
    static vec load(const uint8_t* p) { return _mm512_loadu_si512(p); }
    static void store(uint8_t* p, vec v) { _mm512_storeu_si512(p, v); }
    // One to three blocks: a masked access of two 64-bit lanes per block touches only them.
    static __mmask8 block_mask(size_t blocks) { return __mmask8((1u << (2 * blocks)) - 1); }
    static vec load_partial(const uint8_t* p, size_t blocks) {
        return _mm512_maskz_loadu_epi64(block_mask(blocks), p);
    }
    static void store_partial(uint8_t* p, vec v, size_t blocks) {
        _mm512_mask_storeu_epi64(p, block_mask(blocks), v);
    }
    static vec xor_(vec a, vec b) { return _mm512_xor_si512(a, b); }
    static vec enc(vec a, vec k) { return _mm512_aesenc_epi128(a, k); }
    static vec enclast(vec a, vec k) { return _mm512_aesenclast_epi128(a, k); }
    static vec dec(vec a, vec k) { return _mm512_aesdec_epi128(a, k); }
    static vec declast(vec a, vec k) { return _mm512_aesdeclast_epi128(a, k); }
};

} // namespace

void vaes512_encrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    run_blocks<vaes512_ops, false>(ks, in, out, blocks);
}

void vaes512_decrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    run_blocks<vaes512_ops, true>(ks, in, out, blocks);
}

} // namespace varn32cipher::aes_cipher
