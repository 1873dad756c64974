// AES-NI on 128-bit registers. Compiled with -maes.

#include <immintrin.h>

#include "aes/aes_simd.h"
#include "aes/aes_simd_rounds.h"

namespace varn32cipher::aes_cipher {
namespace {

// Round-loop operations for one block per 128-bit register; with lanes at 1, run_rounds never asks
// for a partial load or store, so none is defined.
struct ni_ops {
    using vec = __m128i;
    static constexpr size_t lanes = 1;
    // Aligned load: each 64-byte key row is alignas(64), so every 16-byte copy inside it is
    // aligned.
    static vec key(const uint8_t* k) { return _mm_load_si128(reinterpret_cast<const __m128i*>(k)); }
    static vec load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(uint8_t* p, vec v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static vec xor_(vec a, vec b) { return _mm_xor_si128(a, b); }
    static vec enc(vec a, vec k) { return _mm_aesenc_si128(a, k); }
    static vec enclast(vec a, vec k) { return _mm_aesenclast_si128(a, k); }
    static vec dec(vec a, vec k) { return _mm_aesdec_si128(a, k); }
    static vec declast(vec a, vec k) { return _mm_aesdeclast_si128(a, k); }
};

} // namespace

// Equivalent inverse cipher: the encryption keys in reverse order, InvMixColumns on the inner ones.
void ni_make_decrypt_keys(key_schedule& ks) {
    const unsigned rounds = ks.rounds;
    for (unsigned i = 0; i <= rounds; ++i) {
        // Reverses the order: with 10 rounds, decrypt key 0 is encrypt key 10 and decrypt key 10
        // is encrypt key 0; keys 1 to 9 also get AESIMC.
        __m128i k = ni_ops::key(ks.encrypt_keys[rounds - i]);
        if (i != 0 && i != rounds) k = _mm_aesimc_si128(k);
        // Four copies, so the 256- and 512-bit paths load one key per lane.
        for (unsigned copy = 0; copy < 4; ++copy)
            _mm_store_si128(reinterpret_cast<__m128i*>(ks.decrypt_keys[i] + 16 * copy), k);
    }
}

void ni_encrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    run_blocks<ni_ops, false>(ks, in, out, blocks);
}

void ni_decrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    // Reads decrypt_keys, which ni_make_decrypt_keys must have filled first.
    run_blocks<ni_ops, true>(ks, in, out, blocks);
}

} // namespace varn32cipher::aes_cipher
