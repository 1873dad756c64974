#pragma once

// CAST-256 rounds for SIMD registers. Each 32-bit lane carries one block's word; the S-box
// look-ups are gathers.
//
// V supplies the register type and operations of one instruction set: AVX-512. (An AVX2
// variant with 8-lane gathers measured within 10% of the portable code, and gathers are slow on
// many AVX2 processors, so there is none.)
// V is a type local to the file that includes this header, compiled with that instruction set,
// so these templates are instantiated there and nowhere else.

#include <cstddef>
#include <cstdint>

#include "cast256/cast256_sboxes.h"
#include "cast256/cast256_schedule.h"

namespace varn32cipher::cast256_cipher::simd {

template <class V> struct state { typename V::vec a, b, c, d; };

// Blocks (one per 128-bit lane of each register) to one word of every block per register, and
// back: the same 4x4 transpose of each 128-bit lane undoes itself. Words are big-endian.
template <class V> inline void transpose(state<V>& s) {
    const auto t0 = V::unpacklo32(s.a, s.b), t1 = V::unpackhi32(s.a, s.b);
    const auto t2 = V::unpacklo32(s.c, s.d), t3 = V::unpackhi32(s.c, s.d);
    s.a = V::unpacklo64(t0, t2);
    s.b = V::unpackhi64(t0, t2);
    s.c = V::unpacklo64(t1, t3);
    s.d = V::unpackhi64(t1, t3);
}

template <class V> inline state<V> load(const uint8_t* in) {
    constexpr size_t step = V::lanes * 4;
    state<V> s{V::bswap(V::load(in)), V::bswap(V::load(in + step)), V::bswap(V::load(in + 2 * step)),
               V::bswap(V::load(in + 3 * step))};
    transpose<V>(s);
    return s;
}

template <class V> inline void store(uint8_t* out, state<V> s) {
    constexpr size_t step = V::lanes * 4;
    transpose<V>(s);
    V::store(out, V::bswap(s.a));
    V::store(out + step, V::bswap(s.b));
    V::store(out + 2 * step, V::bswap(s.c));
    V::store(out + 3 * step, V::bswap(s.d));
}

// The four S-box outputs for I: S1 by its most significant byte ... S4 by its least.
template <class V> struct lookups {
    typename V::vec s1, s2, s3, s4;
    explicit lookups(typename V::vec i)
        : s1(V::gather(sbox[0], V::byte3(i))), s2(V::gather(sbox[1], V::byte2(i))),
          s3(V::gather(sbox[2], V::byte1(i))), s4(V::gather(sbox[3], V::byte0(i))) {}
};

template <class V> inline typename V::vec f1(typename V::vec d, uint32_t km, uint32_t kr) {
    const lookups<V> s(V::rotl(V::add(V::set1(km), d), kr));
    return V::add(V::sub(V::xor2(s.s1, s.s2), s.s3), s.s4);
}

template <class V> inline typename V::vec f2(typename V::vec d, uint32_t km, uint32_t kr) {
    const lookups<V> s(V::rotl(V::xor2(V::set1(km), d), kr));
    return V::xor2(V::add(V::sub(s.s1, s.s2), s.s3), s.s4);
}

template <class V> inline typename V::vec f3(typename V::vec d, uint32_t km, uint32_t kr) {
    const lookups<V> s(V::rotl(V::sub(V::set1(km), d), kr));
    return V::sub(V::xor2(V::add(s.s1, s.s2), s.s3), s.s4);
}

template <class V> inline void q(state<V>& s, const key_schedule& ks, int r) {
    const uint32_t* km = ks.masking + 4 * r;
    const uint32_t* kr = ks.rotation + 4 * r;
    s.c = V::xor2(s.c, f1<V>(s.d, km[0], kr[0]));
    s.b = V::xor2(s.b, f2<V>(s.c, km[1], kr[1]));
    s.a = V::xor2(s.a, f3<V>(s.b, km[2], kr[2]));
    s.d = V::xor2(s.d, f1<V>(s.a, km[3], kr[3]));
}

template <class V> inline void qbar(state<V>& s, const key_schedule& ks, int r) {
    const uint32_t* km = ks.masking + 4 * r;
    const uint32_t* kr = ks.rotation + 4 * r;
    s.d = V::xor2(s.d, f1<V>(s.a, km[3], kr[3]));
    s.a = V::xor2(s.a, f3<V>(s.b, km[2], kr[2]));
    s.b = V::xor2(s.b, f2<V>(s.c, km[1], kr[1]));
    s.c = V::xor2(s.c, f1<V>(s.d, km[0], kr[0]));
}

// Encrypts whole groups of G * V::lanes blocks (G register sets side by side, so one set's
// gathers overlap another's arithmetic); returns how many blocks were done.
template <class V, int G>
size_t encrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    constexpr size_t group = G * V::lanes;
    const size_t groups = blocks / group;
    for (size_t n = 0; n < groups; ++n, in += 16 * group, out += 16 * group) {
        state<V> s[G];
        for (int g = 0; g < G; ++g)
            s[g] = load<V>(in + 16 * V::lanes * g);
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < G; ++g)
                q<V>(s[g], ks, r);
        for (int r = 6; r < 12; ++r)
            for (int g = 0; g < G; ++g)
                qbar<V>(s[g], ks, r);
        for (int g = 0; g < G; ++g)
            store<V>(out + 16 * V::lanes * g, s[g]);
    }
    return groups * group;
}

template <class V, int G>
size_t decrypt(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    constexpr size_t group = G * V::lanes;
    const size_t groups = blocks / group;
    for (size_t n = 0; n < groups; ++n, in += 16 * group, out += 16 * group) {
        state<V> s[G];
        for (int g = 0; g < G; ++g)
            s[g] = load<V>(in + 16 * V::lanes * g);
        for (int r = 11; r >= 6; --r)
            for (int g = 0; g < G; ++g)
                q<V>(s[g], ks, r);
        for (int r = 5; r >= 0; --r)
            for (int g = 0; g < G; ++g)
                qbar<V>(s[g], ks, r);
        for (int g = 0; g < G; ++g)
            store<V>(out + 16 * V::lanes * g, s[g]);
    }
    return groups * group;
}

} // namespace varn32cipher::cast256_cipher::simd
