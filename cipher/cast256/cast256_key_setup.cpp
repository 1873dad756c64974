// CAST-256 key schedule: 24 forward octaves over the padded key, with masking constants
// growing from 0x5A827999 by 0x6ED9EBA1 and rotation constants from 19 by 17 (mod 32).
#include <algorithm>
#include <cstring>

#include "cast256/cast256.h"
#include "cast256/cast256_round_functions.h"
#include "cast256/cast256_schedule.h"
#include "key_memory.h"
#include "varn32cipher/safe_buffer.h"
#include "varn32cipher/varn32cipher.h"

namespace varn32cipher::cast256_cipher {
namespace {


uint32_t load_be(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

struct constants {
    uint32_t masking = 0x5A827999;
    uint32_t rotation = 19;

    void next() {
        masking += 0x6ED9EBA1;
        rotation = (rotation + 17) % 32;
    }
};

// The forward octave W on the key words A..H (k[0]..k[7]).
void octave(uint32_t (&k)[8], constants& t) {
    enum { A, B, C, D, E, F, G, H };
    constexpr int target[8] = {G, F, E, D, C, B, A, H};
    constexpr int source[8] = {H, G, F, E, D, C, B, A};
    for (int j = 0; j < 8; ++j) {
        const uint32_t x = k[source[j]];
        switch (j % 3) {
        case 0:
            k[target[j]] ^= f1(x, t.masking, t.rotation);
            break;
        case 1:
            k[target[j]] ^= f2(x, t.masking, t.rotation);
            break;
        default:
            k[target[j]] ^= f3(x, t.masking, t.rotation);
            break;
        }
        t.next();
    }
}

} // namespace

key_schedule& schedule() { return key_object<key_schedule>(cast256); }

void key_setup(const uint8_t* key, unsigned key_bits) {
    key_schedule& ks = schedule();
    uint8_t padded[32] = {};
    const size_t bytes = std::min<size_t>(key_bits / 8, sizeof padded);
    if (bytes) std::memcpy(padded, key, bytes);
    uint32_t k[8];
    for (int i = 0; i < 8; ++i)
        k[i] = load_be(padded + 4 * i);

    constants t;
    for (int i = 0; i < 12; ++i) {
        octave(k, t);
        octave(k, t);
        // Kr from (A, C, E, G), Km from (H, F, D, B).
        for (int j = 0; j < 4; ++j) {
            ks.rotation[4 * i + j] = k[2 * j] & 31;
            ks.masking[4 * i + j] = k[7 - 2 * j];
        }
    }
    secure_wipe(padded, sizeof padded);
    secure_wipe(k, sizeof k);
}

} // namespace varn32cipher::cast256_cipher
