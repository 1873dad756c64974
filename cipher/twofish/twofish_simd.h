#pragma once

// Twofish rounds for SIMD registers. Each 32-bit lane carries one block's word; the four
// look-ups of g are gathers from the key's S-box tables.
//
// V supplies the register type and operations of one instruction set: AVX-512. (An AVX2
// variant with 8-lane gathers measured within 10% of the portable code, and gathers are slow on
// many AVX2 processors, so there is none.)
// V is a type local to the file that includes this header, compiled with that instruction set,
// so these templates are instantiated there and nowhere else.

#include <cstddef>
#include <cstdint>

#include "twofish/twofish_schedule.h"

namespace varn32cipher::twofish_cipher::simd {

template <class V> struct state { typename V::vec a, b, c, d; };

// Blocks (four words each, one block per 128-bit lane of each register) to one word of every
// block per register, and back: the same 4x4 transpose of each 128-bit lane undoes itself.
template <class V>
inline void transpose(typename V::vec& w0, typename V::vec& w1, typename V::vec& w2, typename V::vec& w3) {
    const auto t0 = V::unpacklo32(w0, w1), t1 = V::unpackhi32(w0, w1);
    const auto t2 = V::unpacklo32(w2, w3), t3 = V::unpackhi32(w2, w3);
    w0 = V::unpacklo64(t0, t2);
    w1 = V::unpackhi64(t0, t2);
    w2 = V::unpacklo64(t1, t3);
    w3 = V::unpackhi64(t1, t3);
}

template <class V> inline state<V> load(const uint8_t* in) {
    constexpr size_t step = V::lanes * 4;
    state<V> s{V::load(in), V::load(in + step), V::load(in + 2 * step), V::load(in + 3 * step)};
    transpose<V>(s.a, s.b, s.c, s.d);
    return s;
}

template <class V>
inline void store(uint8_t* out, typename V::vec w0, typename V::vec w1, typename V::vec w2,
                  typename V::vec w3) {
    constexpr size_t step = V::lanes * 4;
    transpose<V>(w0, w1, w2, w3);
    V::store(out, w0);
    V::store(out + step, w1);
    V::store(out + 2 * step, w2);
    V::store(out + 3 * step, w3);
}

// g(x): byte j of x looks up table j.
template <class V> inline typename V::vec g0(const key_schedule& ks, typename V::vec x) {
    const auto t0 = V::gather(ks.sbox[0], V::byte0(x));
    const auto t1 = V::gather(ks.sbox[1], V::byte1(x));
    const auto t2 = V::gather(ks.sbox[2], V::byte2(x));
    const auto t3 = V::gather(ks.sbox[3], V::byte3(x));
    return V::xor3(V::xor2(t0, t1), t2, t3);
}

// g(x <<< 8): byte j of x looks up table j + 1.
template <class V> inline typename V::vec g1(const key_schedule& ks, typename V::vec x) {
    const auto t0 = V::gather(ks.sbox[0], V::byte3(x));
    const auto t1 = V::gather(ks.sbox[1], V::byte0(x));
    const auto t2 = V::gather(ks.sbox[2], V::byte1(x));
    const auto t3 = V::gather(ks.sbox[3], V::byte2(x));
    return V::xor3(V::xor2(t0, t1), t2, t3);
}

// One Feistel step forwards: x and y feed g, u and v change.
template <class V>
inline void encrypt_step(const key_schedule& ks, typename V::vec x, typename V::vec y, typename V::vec& u,
                         typename V::vec& v, const uint32_t* rk) {
    auto t0 = g0<V>(ks, x), t1 = g1<V>(ks, y);
    t0 = V::add(t0, t1);
    t1 = V::add(t1, t0);
    u = V::rotr1(V::xor2(u, V::add(t0, V::set1(rk[0]))));
    v = V::xor2(V::rotl1(v), V::add(t1, V::set1(rk[1])));
}

template <class V>
inline void decrypt_step(const key_schedule& ks, typename V::vec x, typename V::vec y, typename V::vec& u,
                         typename V::vec& v, const uint32_t* rk) {
    auto t0 = g0<V>(ks, x), t1 = g1<V>(ks, y);
    t0 = V::add(t0, t1);
    t1 = V::add(t1, t0);
    u = V::xor2(V::rotl1(u), V::add(t0, V::set1(rk[0])));
    v = V::rotr1(V::xor2(v, V::add(t1, V::set1(rk[1]))));
}

// Encrypts whole groups of G * V::lanes blocks (G register sets side by side, so one set's
// gathers overlap another's arithmetic); returns how many blocks were done.
template <class V, int G>
size_t encrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    constexpr size_t group = G * V::lanes;
    const uint32_t* k = ks.round_keys;
    const size_t groups = blocks / group;
    for (size_t n = 0; n < groups; ++n, in += 16 * group, out += 16 * group) {
        state<V> s[G];
        for (int g = 0; g < G; ++g) {
            s[g] = load<V>(in + 16 * V::lanes * g);
            s[g].a = V::xor2(s[g].a, V::set1(k[0]));
            s[g].b = V::xor2(s[g].b, V::set1(k[1]));
            s[g].c = V::xor2(s[g].c, V::set1(k[2]));
            s[g].d = V::xor2(s[g].d, V::set1(k[3]));
        }
        for (int r = 0; r < 8; ++r) {
            for (int g = 0; g < G; ++g)
                encrypt_step<V>(ks, s[g].a, s[g].b, s[g].c, s[g].d, k + 8 + 4 * r);
            for (int g = 0; g < G; ++g)
                encrypt_step<V>(ks, s[g].c, s[g].d, s[g].a, s[g].b, k + 10 + 4 * r);
        }
        for (int g = 0; g < G; ++g)
            store<V>(out + 16 * V::lanes * g, V::xor2(s[g].c, V::set1(k[4])), V::xor2(s[g].d, V::set1(k[5])),
                     V::xor2(s[g].a, V::set1(k[6])), V::xor2(s[g].b, V::set1(k[7])));
    }
    return groups * group;
}

template <class V, int G>
size_t decrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    constexpr size_t group = G * V::lanes;
    const uint32_t* k = ks.round_keys;
    const size_t groups = blocks / group;
    for (size_t n = 0; n < groups; ++n, in += 16 * group, out += 16 * group) {
        // The ciphertext words are (c, d, a, b) of the last round.
        state<V> s[G];
        for (int g = 0; g < G; ++g) {
            const state<V> t = load<V>(in + 16 * V::lanes * g);
            s[g].c = V::xor2(t.a, V::set1(k[4]));
            s[g].d = V::xor2(t.b, V::set1(k[5]));
            s[g].a = V::xor2(t.c, V::set1(k[6]));
            s[g].b = V::xor2(t.d, V::set1(k[7]));
        }
        for (int r = 7; r >= 0; --r) {
            for (int g = 0; g < G; ++g)
                decrypt_step<V>(ks, s[g].c, s[g].d, s[g].a, s[g].b, k + 10 + 4 * r);
            for (int g = 0; g < G; ++g)
                decrypt_step<V>(ks, s[g].a, s[g].b, s[g].c, s[g].d, k + 8 + 4 * r);
        }
        for (int g = 0; g < G; ++g)
            store<V>(out + 16 * V::lanes * g, V::xor2(s[g].a, V::set1(k[0])), V::xor2(s[g].b, V::set1(k[1])),
                     V::xor2(s[g].c, V::set1(k[2])), V::xor2(s[g].d, V::set1(k[3])));
    }
    return groups * group;
}

} // namespace varn32cipher::twofish_cipher::simd
