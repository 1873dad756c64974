// Chooses the fastest Twofish path the processor allows.
#include "twofish/twofish.h"

#include "cpu_features.h"
#include "twofish/twofish_paths.h"

namespace varn32cipher::twofish_cipher {

void encrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) {
    const key_schedule& ks = schedule();
    size_t done = 0;
#if VARN32_TWOFISH_SIMD
    // cpu() is all-off in portable mode, so this is skipped then; the SIMD path reports how many
    // blocks it finished.
    if (cpu().avx512) done = encrypt_avx512(ks, in, out, blocks);
#endif
    // Each block is 16 bytes: if 32 of 40 blocks were done, the portable path starts at byte 512
    // with 8 left. With done at 0, it does all of them.
    encrypt_portable(ks, in + 16 * done, out + 16 * done, blocks - done);
}

void decrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) {
    const key_schedule& ks = schedule();
    size_t done = 0;
#if VARN32_TWOFISH_SIMD
    if (cpu().avx512) done = decrypt_avx512(ks, in, out, blocks);
#endif
    decrypt_portable(ks, in + 16 * done, out + 16 * done, blocks - done);
}

} // namespace varn32cipher::twofish_cipher
