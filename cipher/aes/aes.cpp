// AES for the library's table: one schedule per process, and a choice of path per call.
// The widest path the processor offers wins: VAES on 512-bit registers, VAES on 256-bit
// registers, AES-NI, and the bitsliced portable code everywhere else.

#include "aes/aes.h"

#include "aes/aes_bitsliced.h"
#include "aes/aes_key_schedule.h"
#include "cpu_features.h"
#include "key_memory.h"
#include "varn32cipher/varn32cipher.h"
#include "varn32cipher/safe_buffer.h"
#if VARN32_AES_SIMD
#include "aes/aes_simd.h"
#endif

namespace varn32cipher::aes_cipher {
namespace {

void load(key_schedule& ks, const uint8_t* key, size_t length) {
    expand_key(ks, key, length);
#if VARN32_AES_SIMD
    // For the real processor, not cpu(): a path forced off now may be switched on later.
    if (detected_cpu().aesni) ni_make_decrypt_keys(ks);
#endif
}

// The schedule in secure memory; a fresh (zeroed) one holds the all-zero AES-128 key, so that
// every path always has a complete schedule.
key_schedule& schedule() {
    key_schedule& ks = key_object<key_schedule>(aes);
    if (ks.rounds == 0) load(ks, nullptr, 0);
    return ks;
}

} // namespace

void key_setup(const uint8_t* key, unsigned key_bits) { load(key_object<key_schedule>(aes), key, key_bits / 8); }

void encrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) {
    const key_schedule& ks = schedule();
#if VARN32_AES_SIMD
    const cpu_features& f = cpu();
    if (f.vaes512) return vaes512_encrypt(ks, in, out, blocks);
    if (f.vaes) return vaes256_encrypt(ks, in, out, blocks);
    if (f.aesni) return ni_encrypt(ks, in, out, blocks);
#endif
    bitsliced_encrypt(ks, in, out, blocks);
}

void decrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) {
    const key_schedule& ks = schedule();
#if VARN32_AES_SIMD
    const cpu_features& f = cpu();
    if (f.vaes512) return vaes512_decrypt(ks, in, out, blocks);
    if (f.vaes) return vaes256_decrypt(ks, in, out, blocks);
    if (f.aesni) return ni_decrypt(ks, in, out, blocks);
#endif
    bitsliced_decrypt(ks, in, out, blocks);
}

} // namespace varn32cipher::aes_cipher
