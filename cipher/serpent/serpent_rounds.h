#pragma once

// Serpent's 32 rounds for any word type, shared by the portable and the SIMD paths.
//
// A word type W holds one 32-bit word of each block it carries (one block for the portable
// path, 8 or 16 for the SIMD paths) and provides:
//   ^ (and &, |, ~ for the formula S-boxes)
//   xor3(a, b, c)                a ^ b ^ c (one instruction where the processor has one)
//   rotl<N>(w), shl<N>(w)        rotate and shift each 32-bit word left by N
//   W::splat(uint32_t)           the same 32-bit value in every word
// An S-box set S provides S::template forward<I>(x0, x1, x2, x3) and inverse<I>; the
// formula_sboxes below serve every word type; the AVX-512 path uses ternary_sboxes
// (serpent_sboxes_ternary.h), which need ternary<IMM>(a, b, c) instead of &, | and ~.
//
// The round keys are 33 groups of four words, K(i) = keys[4i .. 4i+3].

#include <cstdint>
#include <utility>

#include "serpent/serpent_sboxes.h"

#define SERPENT_INLINE [[gnu::always_inline]] inline

namespace varn32cipher::serpent_cipher {

inline constexpr int rounds = 32;
inline constexpr int round_key_words = 4 * (rounds + 1);

// S-box I (0..7) and its inverse, dispatched at compile time to the circuits.
struct formula_sboxes {
    template <int I, class W>
    SERPENT_INLINE static constexpr void forward(W& x0, W& x1, W& x2, W& x3) {
        if constexpr (I == 0) sbox0(x0, x1, x2, x3);
        else if constexpr (I == 1) sbox1(x0, x1, x2, x3);
        else if constexpr (I == 2) sbox2(x0, x1, x2, x3);
        else if constexpr (I == 3) sbox3(x0, x1, x2, x3);
        else if constexpr (I == 4) sbox4(x0, x1, x2, x3);
        else if constexpr (I == 5) sbox5(x0, x1, x2, x3);
        else if constexpr (I == 6) sbox6(x0, x1, x2, x3);
        else sbox7(x0, x1, x2, x3);
    }
    template <int I, class W>
    SERPENT_INLINE static constexpr void inverse(W& x0, W& x1, W& x2, W& x3) {
        if constexpr (I == 0) sbox0_inverse(x0, x1, x2, x3);
        else if constexpr (I == 1) sbox1_inverse(x0, x1, x2, x3);
        else if constexpr (I == 2) sbox2_inverse(x0, x1, x2, x3);
        else if constexpr (I == 3) sbox3_inverse(x0, x1, x2, x3);
        else if constexpr (I == 4) sbox4_inverse(x0, x1, x2, x3);
        else if constexpr (I == 5) sbox5_inverse(x0, x1, x2, x3);
        else if constexpr (I == 6) sbox6_inverse(x0, x1, x2, x3);
        else sbox7_inverse(x0, x1, x2, x3);
    }
};

// A 4-input Boolean function as its 16-bit truth table: bit x is the value for the input
// x0 + 2 x1 + 4 x2 + 8 x3. Running a circuit on these gives the S-box outputs as tables,
// which the tests compare with the published S-boxes and serpent_sboxes_ternary.h with its
// own circuits.
struct truth_table {
    uint16_t bits;
    friend constexpr truth_table operator&(truth_table a, truth_table b) { return {uint16_t(a.bits & b.bits)}; }
    friend constexpr truth_table operator|(truth_table a, truth_table b) { return {uint16_t(a.bits | b.bits)}; }
    friend constexpr truth_table operator^(truth_table a, truth_table b) { return {uint16_t(a.bits ^ b.bits)}; }
    friend constexpr truth_table operator~(truth_table a) { return {uint16_t(~a.bits)}; }
    // Bit 4a + 2b + c of IMM for each input (serpent_sboxes_ternary.h).
    template <int IMM>
    friend constexpr truth_table ternary(truth_table a, truth_table b, truth_table c) {
        uint16_t out = 0;
        for (int x = 0; x < 16; ++x) {
            const int index = (a.bits >> x & 1) << 2 | (b.bits >> x & 1) << 1 | (c.bits >> x & 1);
            out = uint16_t(out | (IMM >> index & 1) << x);
        }
        return {out};
    }
};

struct sbox_tables {
    uint16_t y[4];
};

// Output tables of S-box I (or its inverse).
template <int I, bool Inverse>
constexpr sbox_tables sbox_truth_tables() {
    truth_table x0{0xAAAA}, x1{0xCCCC}, x2{0xF0F0}, x3{0xFF00};
    if constexpr (Inverse)
        formula_sboxes::inverse<I>(x0, x1, x2, x3);
    else
        formula_sboxes::forward<I>(x0, x1, x2, x3);
    return {{x0.bits, x1.bits, x2.bits, x3.bits}};
}

template <class W>
SERPENT_INLINE void add_round_key(W& x0, W& x1, W& x2, W& x3, const uint32_t* k) {
    x0 = x0 ^ W::splat(k[0]);
    x1 = x1 ^ W::splat(k[1]);
    x2 = x2 ^ W::splat(k[2]);
    x3 = x3 ^ W::splat(k[3]);
}

template <class W>
SERPENT_INLINE void linear_transform(W& x0, W& x1, W& x2, W& x3) {
    x0 = rotl<13>(x0);
    x2 = rotl<3>(x2);
    x1 = xor3(x1, x0, x2);
    x3 = xor3(x3, x2, shl<3>(x0));
    x1 = rotl<1>(x1);
    x3 = rotl<7>(x3);
    x0 = xor3(x0, x1, x3);
    x2 = xor3(x2, x3, shl<7>(x1));
    x0 = rotl<5>(x0);
    x2 = rotl<22>(x2);
}

template <class W>
SERPENT_INLINE void linear_transform_inverse(W& x0, W& x1, W& x2, W& x3) {
    x2 = rotl<10>(x2);  // right by 22
    x0 = rotl<27>(x0);  // right by 5
    x2 = xor3(x2, x3, shl<7>(x1));
    x0 = xor3(x0, x1, x3);
    x3 = rotl<25>(x3);  // right by 7
    x1 = rotl<31>(x1);  // right by 1
    x3 = xor3(x3, x2, shl<3>(x0));
    x1 = xor3(x1, x0, x2);
    x2 = rotl<29>(x2);  // right by 3
    x0 = rotl<19>(x0);  // right by 13
}

template <int R, class S, class W>
SERPENT_INLINE void encrypt_round(W& x0, W& x1, W& x2, W& x3, const uint32_t* keys) {
    add_round_key(x0, x1, x2, x3, keys + 4 * R);
    S::template forward<R % 8>(x0, x1, x2, x3);
    if constexpr (R == rounds - 1)
        add_round_key(x0, x1, x2, x3, keys + 4 * rounds);
    else
        linear_transform(x0, x1, x2, x3);
}

template <int R, class S, class W>
SERPENT_INLINE void decrypt_round(W& x0, W& x1, W& x2, W& x3, const uint32_t* keys) {
    if constexpr (R == rounds - 1)
        add_round_key(x0, x1, x2, x3, keys + 4 * rounds);
    else
        linear_transform_inverse(x0, x1, x2, x3);
    S::template inverse<R % 8>(x0, x1, x2, x3);
    add_round_key(x0, x1, x2, x3, keys + 4 * R);
}

template <class S, class W, int... R>
SERPENT_INLINE void encrypt_rounds(W& x0, W& x1, W& x2, W& x3, const uint32_t* keys,
                                   std::integer_sequence<int, R...>) {
    (encrypt_round<R, S>(x0, x1, x2, x3, keys), ...);
}

template <class S, class W, int... R>
SERPENT_INLINE void decrypt_rounds(W& x0, W& x1, W& x2, W& x3, const uint32_t* keys,
                                   std::integer_sequence<int, R...>) {
    (decrypt_round<rounds - 1 - R, S>(x0, x1, x2, x3, keys), ...);
}

// The whole cipher on words x0..x3 (x0 the least significant word of each block).
template <class S, class W>
SERPENT_INLINE void encrypt_words(W& x0, W& x1, W& x2, W& x3, const uint32_t* keys) {
    encrypt_rounds<S>(x0, x1, x2, x3, keys, std::make_integer_sequence<int, rounds>{});
}

template <class S, class W>
SERPENT_INLINE void decrypt_words(W& x0, W& x1, W& x2, W& x3, const uint32_t* keys) {
    decrypt_rounds<S>(x0, x1, x2, x3, keys, std::make_integer_sequence<int, rounds>{});
}

} // namespace varn32cipher::serpent_cipher
