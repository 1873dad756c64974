// Serpent key schedule and the choice of path for each call.
#include "serpent/serpent.h"

#include <bit>

#include "cpu_features.h"
#include "key_memory.h"
#include "varn32cipher/varn32cipher.h"
#include "serpent/serpent_paths.h"
#include "serpent/serpent_rounds.h"
#include "varn32cipher/safe_buffer.h"

// The SIMD paths run on x86-64, except in the Windows stub: GCC cannot align 256/512-bit spills
// on the Win64 stack.
#if defined(__x86_64__) && !defined(_WIN32)
#define VARN32_SERPENT_SIMD 1
#else
#define VARN32_SERPENT_SIMD 0
#endif

namespace varn32cipher::serpent_cipher {
namespace {

constexpr uint32_t phi = 0x9E3779B9;  // fractional part of the golden ratio

// K(0..32), replaced by each accepted key setup; in the library's secure key memory, aligned
// for the SIMD paths' broadcasts.
struct key_schedule {
    alignas(64) uint32_t words[round_key_words];
};
uint32_t* round_keys() { return key_object<key_schedule>(serpent).words; }

template <int I>
void sbox_on(uint32_t* w) {
    formula_sboxes::forward<I>(w[0], w[1], w[2], w[3]);
}

// K(i) is S-box (3 - i) mod 8 applied to w(4i) .. w(4i+3).
void substitute_group(int sbox, uint32_t* w) {
    switch (sbox) {
    case 0: sbox_on<0>(w); break;
    case 1: sbox_on<1>(w); break;
    case 2: sbox_on<2>(w); break;
    case 3: sbox_on<3>(w); break;
    case 4: sbox_on<4>(w); break;
    case 5: sbox_on<5>(w); break;
    case 6: sbox_on<6>(w); break;
    default: sbox_on<7>(w); break;
    }
}

} // namespace

void key_setup(const uint8_t* key, unsigned key_bits) {
    if (key_bits > 256 || key_bits % 8 != 0 || (key_bits && !key)) return;
    const unsigned length = key_bits / 8;

    // The key as a little-endian 256-bit number, padded with the 1 bit above a short key.
    uint8_t number[32] = {};
    for (unsigned i = 0; i < length; ++i) number[i] = key[length - 1 - i];
    if (length < 32) number[length] = 1;

    // w[0..7] are the prekeys w(-8)..w(-1), w[8 + i] is w(i).
    uint32_t w[8 + round_key_words];
    for (int j = 0; j < 8; ++j)
        w[j] = uint32_t(number[4 * j]) | uint32_t(number[4 * j + 1]) << 8 |
               uint32_t(number[4 * j + 2]) << 16 | uint32_t(number[4 * j + 3]) << 24;
    for (int i = 0; i < round_key_words; ++i)
        w[8 + i] = std::rotl(w[i] ^ w[i + 3] ^ w[i + 5] ^ w[i + 7] ^ phi ^ uint32_t(i), 11);
    for (int i = 0; i <= rounds; ++i) substitute_group((35 - i) % 8, w + 8 + 4 * i);

    uint32_t* keys = round_keys();
    for (int i = 0; i < round_key_words; ++i) keys[i] = w[8 + i];
    secure_wipe(number, sizeof number);
    secure_wipe(w, sizeof w);
}

namespace {

struct path_set {
    void (*portable)(const uint32_t*, const uint8_t*, uint8_t*, size_t);
#if VARN32_SERPENT_SIMD
    void (*avx2)(const uint32_t*, const uint8_t*, uint8_t*, size_t);
    void (*avx512)(const uint32_t*, const uint8_t*, uint8_t*, size_t);
#endif
};

// The widest path the processor has takes what it can; the rest goes to narrower ones.
void run(const path_set& paths, const uint8_t* in, uint8_t* out, size_t blocks) {
#if VARN32_SERPENT_SIMD
    const cpu_features& features = cpu();
    const auto take = [&](bool available, size_t width, auto path) {
        if (!available || blocks < width) return;
        const size_t groups = blocks / width;
        path(round_keys(), in, out, groups);
        in += groups * width * 16;
        out += groups * width * 16;
        blocks -= groups * width;
    };
    take(features.avx512, avx512_width, paths.avx512);
    take(features.avx2, avx2_width, paths.avx2);
#endif
    paths.portable(round_keys(), in, out, blocks);
}

#if VARN32_SERPENT_SIMD
constexpr path_set encryption{encrypt_portable, encrypt_avx2, encrypt_avx512};
constexpr path_set decryption{decrypt_portable, decrypt_avx2, decrypt_avx512};
#else
constexpr path_set encryption{encrypt_portable};
constexpr path_set decryption{decrypt_portable};
#endif

} // namespace

void encrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) { run(encryption, in, out, blocks); }

void decrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) { run(decryption, in, out, blocks); }

} // namespace varn32cipher::serpent_cipher
