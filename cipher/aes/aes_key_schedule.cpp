// FIPS-197 key expansion. SubWord runs on the S-box circuit, so the schedule takes the same
// time whatever the key.

#include "aes/aes_key_schedule.h"

#include <cstring>

#include "aes/aes_bitsliced.h"
#include "aes/aes_sbox_circuit.h"
#include "varn32cipher/safe_buffer.h"

namespace varn32cipher::aes_cipher {
namespace {

void sub_word(uint8_t w[4]) {
    uint64_t q[8] = {};
    for (int b = 0; b < 8; ++b)
        for (int i = 0; i < 4; ++i) q[b] |= uint64_t((w[i] >> b) & 1) << i;
    sub_bytes_planes(q);
    for (int i = 0; i < 4; ++i) {
        unsigned v = 0;
        for (int b = 0; b < 8; ++b) v |= unsigned((q[b] >> i) & 1) << b;
        w[i] = uint8_t(v);
    }
    secure_wipe(q, sizeof q);
}

} // namespace

void expand_key(key_schedule& ks, const uint8_t* key, size_t length) {
    secure_wipe(&ks, sizeof ks); // no trace of a longer earlier key in unused rounds
    if (!key) length = 0;
    if (length > 32) length = 32;
    const unsigned nk = length <= 16 ? 4 : length <= 24 ? 6 : 8; // key words, zero-padded
    ks.rounds = nk + 6;
    const unsigned total_words = 4 * (ks.rounds + 1);

    uint8_t w[4 * (max_rounds + 1)][4] = {};
    if (length) std::memcpy(w, key, length);
    uint8_t t[4];
    uint8_t rcon = 1; // public constant, not key material
    for (unsigned i = nk; i < total_words; ++i) {
        std::memcpy(t, w[i - 1], 4);
        if (i % nk == 0) {
            const uint8_t first = t[0];
            t[0] = t[1];
            t[1] = t[2];
            t[2] = t[3];
            t[3] = first;
            sub_word(t);
            t[0] ^= rcon;
            rcon = uint8_t(rcon << 1 ^ (rcon >> 7) * 0x1B);
        } else if (nk > 6 && i % nk == 4) {
            sub_word(t);
        }
        for (int k = 0; k < 4; ++k) w[i][k] = w[i - nk][k] ^ t[k];
    }

    for (unsigned r = 0; r <= ks.rounds; ++r) {
        for (int copy = 0; copy < 4; ++copy) std::memcpy(ks.encrypt_keys[r] + 16 * copy, w[4 * r], 16);
        slice_round_key(ks.encrypt_keys[r], ks.sliced_keys[r]);
    }
    secure_wipe(w, sizeof w);
    secure_wipe(t, sizeof t);
}

} // namespace varn32cipher::aes_cipher
