// Portable CAST-256. Each round depends on the one before, so one block keeps the processor
// waiting on its look-ups; several independent blocks per round fill that time.
#include <bit>
#include <cstring>

#include "cast256/cast256_paths.h"
#include "cast256/cast256_round_functions.h"

namespace varn32cipher::cast256_cipher {
namespace {

// Four blocks at a time measured fastest; six gain nothing more.
constexpr size_t interleave = 4;

// Copies the four bytes into a word, so p needs no alignment, then swaps them on little-endian
// hosts so the first byte is the most significant: bytes 01 02 03 04 give 0x01020304 on any host.
inline uint32_t load_be(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    return v;
}

// Inverse of load_be: swaps back on little-endian hosts so byte 0 gets the top byte of v.
inline void store_be(uint8_t* p, uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

// Words A..D of N blocks sit in separate arrays, so each step of a quad-round can run over all N
// blocks before the next step, and the look-ups of different blocks overlap. Block i's word A is
// its bytes 0..3 and D its bytes 12..15.
template <int N> struct blocks_state {
    uint32_t a[N], b[N], c[N], d[N];

    void load(const uint8_t* in) {
        for (int i = 0; i < N; ++i) {
            a[i] = load_be(in + 16 * i);
            b[i] = load_be(in + 16 * i + 4);
            c[i] = load_be(in + 16 * i + 8);
            d[i] = load_be(in + 16 * i + 12);
        }
    }

    void store(uint8_t* out) const {
        for (int i = 0; i < N; ++i) {
            store_be(out + 16 * i, a[i]);
            store_be(out + 16 * i + 4, b[i]);
            store_be(out + 16 * i + 8, c[i]);
            store_be(out + 16 * i + 12, d[i]);
        }
    }

    // Forward quad-round with the keys at km/kr[0..3].
    void q(const uint32_t* km, const uint32_t* kr) {
        // Each loop finishes one step for every block. The next step reads the word just changed
        // (c, then b, then a), so the loops must keep this order.
        for (int i = 0; i < N; ++i)
            c[i] ^= f1(d[i], km[0], kr[0]);
        for (int i = 0; i < N; ++i)
            b[i] ^= f2(c[i], km[1], kr[1]);
        for (int i = 0; i < N; ++i)
            a[i] ^= f3(b[i], km[2], kr[2]);
        for (int i = 0; i < N; ++i)
            d[i] ^= f1(a[i], km[3], kr[3]);
    }

    // Reverse quad-round: undoes q with the same keys.
    void qbar(const uint32_t* km, const uint32_t* kr) {
        // The same four steps run backwards. Each step XORs in f of a word that the step itself
        // leaves unchanged, so repeating it with the same keys cancels it.
        for (int i = 0; i < N; ++i)
            d[i] ^= f1(a[i], km[3], kr[3]);
        for (int i = 0; i < N; ++i)
            a[i] ^= f3(b[i], km[2], kr[2]);
        for (int i = 0; i < N; ++i)
            b[i] ^= f2(c[i], km[1], kr[1]);
        for (int i = 0; i < N; ++i)
            c[i] ^= f1(d[i], km[0], kr[0]);
    }
};

template <int N> void encrypt_group(const key_schedule& ks, const uint8_t* in, uint8_t* out) {
    blocks_state<N> s;
    s.load(in);
    // Encryption runs quad-rounds 0..5 forward and 6..11 reversed. Quad-round r uses masking and
    // rotation keys 4r..4r+3.
    for (int r = 0; r < 6; ++r)
        s.q(ks.masking + 4 * r, ks.rotation + 4 * r);
    for (int r = 6; r < 12; ++r)
        s.qbar(ks.masking + 4 * r, ks.rotation + 4 * r);
    s.store(out);
}

// Decryption undoes the quad-rounds in reverse order.
template <int N> void decrypt_group(const key_schedule& ks, const uint8_t* in, uint8_t* out) {
    blocks_state<N> s;
    s.load(in);
    // Walks the rounds backwards: q on 11..6 cancels the qbar that encryption used there, then
    // qbar on 5..0 cancels the forward rounds.
    for (int r = 11; r >= 6; --r)
        s.q(ks.masking + 4 * r, ks.rotation + 4 * r);
    for (int r = 5; r >= 0; --r)
        s.qbar(ks.masking + 4 * r, ks.rotation + 4 * r);
    s.store(out);
}

} // namespace

void encrypt_portable(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    // Groups of four first, then single blocks. For 10 blocks, two groups cover 8 and two single
    // passes finish the rest; zero blocks does nothing. Each group is loaded whole before it is
    // stored, so in may equal out.
    for (; blocks >= interleave; blocks -= interleave, in += 16 * interleave, out += 16 * interleave)
        encrypt_group<interleave>(ks, in, out);
    for (; blocks; --blocks, in += 16, out += 16)
        encrypt_group<1>(ks, in, out);
}

void decrypt_portable(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    for (; blocks >= interleave; blocks -= interleave, in += 16 * interleave, out += 16 * interleave)
        decrypt_group<interleave>(ks, in, out);
    for (; blocks; --blocks, in += 16, out += 16)
        decrypt_group<1>(ks, in, out);
}

} // namespace varn32cipher::cast256_cipher
