/*
 * Computes the same sixteen S-box functions as serpent_sboxes.h, each as a two-layer circuit of
 * three-input gates. The t-values combine three of the inputs, the y-values combine three inputs
 * or t-values, and x0..x3 are overwritten only after all outputs exist. ternary_truth_tables runs
 * each circuit on truth_table values at compile time, and ternary_matches_formula compares the
 * four resulting 16-bit tables with those of the matching two-input circuit. A static_assert over
 * S-boxes 0 to 7, forward and inverse, stops the build if any pair differs, and ternary_sboxes
 * exposes the circuits to the round templates through forward<I> and inverse<I>, like
 * formula_sboxes.
 */
#pragma once

// Serpent's S-boxes as circuits of three-input gates, for processors with a ternary-logic
// instruction (AVX-512 vpternlogd): 8 to 10 gates of depth two per S-box instead of 14 to 17
// two-input gates. ternary<IMM>(a, b, c) is bit 4a + 2b + c of IMM, as vpternlogd computes it.
//
// Found by our own search over the truth tables of the circuits in serpent_sboxes.h: a first
// layer of functions of three inputs, then each output as a function of three signals, with as
// few first-layer gates as possible. The static_asserts below prove at compile time that every
// circuit here computes the same S-box as its two-input counterpart.

#include "serpent/serpent_rounds.h"

namespace varn32cipher::serpent_cipher {

// 9 instructions
template <class W>
constexpr void sbox0_ternary(W& x0, W& x1, W& x2, W& x3) {
    // For each bit position, ternary<IMM>(a, b, c) picks bit 4a + 2b + c of IMM: where a = 1, b =
    // 0 and c = 1 it returns bit 5. The five t-gates read only inputs and do not depend on each
    // other, so they can run side by side. Each y then needs one more gate, giving depth two.
    const W t0 = ternary<0x52>(x1, x2, x3);
    const W t1 = ternary<0x74>(x1, x2, x3);
    const W t2 = ternary<0x39>(x0, x1, x3);
    const W t3 = ternary<0x6B>(x0, x1, x2);
    const W t4 = ternary<0x2C>(x0, x1, x2);
    const W y0 = ternary<0xC9>(x0, t0, t1);
    const W y1 = ternary<0x29>(x3, t2, t3);
    const W y2 = ternary<0x98>(x3, t1, t4);
    const W y3 = ternary<0x69>(x0, x2, t2);
    // The second-layer gates read x0..x3 directly, not only t-values, so writing x0 before y3 is
    // computed would change y3. That is why all writes come last.
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 9 instructions
template <class W>
constexpr void sbox1_ternary(W& x0, W& x1, W& x2, W& x3) {
    // t0, t3 and t4 each feed two outputs (t0 in y1 and y2, t3 in y0 and y3, t4 in y0 and y2), so
    // five first-layer gates serve all four outputs.
    const W t0 = ternary<0x56>(x1, x2, x3);
    const W t1 = ternary<0x24>(x0, x1, x2);
    const W t2 = ternary<0x46>(x0, x1, x3);
    const W t3 = ternary<0x61>(x0, x1, x3);
    const W t4 = ternary<0x79>(x0, x1, x2);
    const W y0 = ternary<0x8E>(x0, t3, t4);
    const W y1 = ternary<0x4B>(x0, t0, t1);
    const W y2 = ternary<0x93>(x1, t0, t4);
    const W y3 = ternary<0xA3>(x2, t2, t3);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 9 instructions
template <class W>
constexpr void sbox2_ternary(W& x0, W& x1, W& x2, W& x3) {
    const W t0 = ternary<0x06>(x0, x2, x3);
    const W t1 = ternary<0x49>(x0, x1, x2);
    const W t2 = ternary<0x42>(x1, x2, x3);
    const W t3 = ternary<0x36>(x1, x2, x3);
    const W t4 = ternary<0x70>(x0, x1, x2);
    const W y0 = ternary<0x69>(x3, t1, t4);
    const W y1 = ternary<0x56>(x0, t2, t3);
    const W y2 = ternary<0xE1>(x3, t0, t1);
    const W y3 = ternary<0x69>(x3, t3, t4);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 8 instructions
template <class W>
constexpr void sbox3_ternary(W& x0, W& x1, W& x2, W& x3) {
    // Only four first-layer gates here, and t0 alone feeds three outputs (y0, y1 and y3).
    const W t0 = ternary<0x62>(x0, x2, x3);
    const W t1 = ternary<0x4F>(x1, x2, x3);
    const W t2 = ternary<0x1C>(x0, x1, x3);
    const W t3 = ternary<0x1A>(x0, x1, x2);
    const W y0 = ternary<0xA9>(x0, t0, t1);
    const W y1 = ternary<0x96>(x3, t0, t2);
    const W y2 = ternary<0x9A>(x3, t2, t3);
    const W y3 = ternary<0x16>(x1, t0, t3);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 8 instructions
template <class W>
constexpr void sbox4_ternary(W& x0, W& x1, W& x2, W& x3) {
    // y0 needs just one first-layer gate, t1, besides the raw inputs x2 and x3, and y3 likewise
    // needs only t3 with x1 and x2.
    const W t0 = ternary<0x34>(x0, x2, x3);
    const W t1 = ternary<0x24>(x0, x1, x3);
    const W t2 = ternary<0x79>(x1, x2, x3);
    const W t3 = ternary<0x58>(x0, x1, x3);
    const W y0 = ternary<0x69>(x2, x3, t1);
    const W y1 = ternary<0xA9>(x0, t0, t2);
    const W y2 = ternary<0x1E>(x1, t0, t1);
    const W y3 = ternary<0x56>(x1, x2, t3);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 8 instructions
template <class W>
constexpr void sbox5_ternary(W& x0, W& x1, W& x2, W& x3) {
    const W t0 = ternary<0x7E>(x0, x1, x3);
    const W t1 = ternary<0x6E>(x0, x1, x2);
    const W t2 = ternary<0x49>(x0, x2, x3);
    const W t3 = ternary<0x38>(x0, x1, x3);
    const W y0 = ternary<0x69>(x0, x2, t0);
    const W y1 = ternary<0xA9>(x2, x3, t3);
    const W y2 = ternary<0x87>(x3, t0, t1);
    const W y3 = ternary<0x6A>(x1, t1, t2);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 9 instructions
template <class W>
constexpr void sbox6_ternary(W& x0, W& x1, W& x2, W& x3) {
    const W t0 = ternary<0x71>(x0, x2, x3);
    const W t1 = ternary<0x36>(x0, x1, x2);
    const W t2 = ternary<0x4B>(x1, x2, x3);
    const W t3 = ternary<0x47>(x0, x2, x3);
    const W t4 = ternary<0x69>(x0, x2, x3);
    const W y0 = ternary<0xE4>(x3, t0, t1);
    const W y1 = ternary<0x63>(x0, t1, t4);
    const W y2 = ternary<0x4E>(x0, t0, t2);
    const W y3 = ternary<0xA6>(x1, t3, t4);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 10 instructions
template <class W>
constexpr void sbox7_ternary(W& x0, W& x1, W& x2, W& x3) {
    // The only forward circuit with six first-layer gates, hence 10 instructions; t2 and t5 are
    // each shared by two outputs.
    const W t0 = ternary<0x41>(x0, x1, x2);
    const W t1 = ternary<0x2B>(x0, x1, x2);
    const W t2 = ternary<0x63>(x0, x2, x3);
    const W t3 = ternary<0x1A>(x0, x2, x3);
    const W t4 = ternary<0x76>(x0, x2, x3);
    const W t5 = ternary<0x17>(x0, x1, x2);
    const W y0 = ternary<0xA9>(x3, t0, t1);
    const W y1 = ternary<0x59>(x1, t2, t3);
    const W y2 = ternary<0xB8>(x1, t4, t5);
    const W y3 = ternary<0xC6>(x1, t2, t5);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 9 instructions
template <class W>
constexpr void sbox0_inverse_ternary(W& x0, W& x1, W& x2, W& x3) {
    const W t0 = ternary<0x65>(x0, x2, x3);
    const W t1 = ternary<0x4D>(x0, x1, x2);
    const W t2 = ternary<0x25>(x0, x1, x3);
    const W t3 = ternary<0x6B>(x0, x1, x3);
    const W t4 = ternary<0x29>(x0, x1, x2);
    const W y0 = ternary<0x8B>(x1, t0, t1);
    const W y1 = ternary<0x17>(x1, t3, t4);
    const W y2 = ternary<0xC9>(x0, t0, t4);
    const W y3 = ternary<0xAC>(x2, t2, t3);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 9 instructions
template <class W>
constexpr void sbox1_inverse_ternary(W& x0, W& x1, W& x2, W& x3) {
    // The first three gates all read x0, x2 and x3 and differ only in their immediates. x1 enters
    // the first layer only through t3 and t4.
    const W t0 = ternary<0x12>(x0, x2, x3);
    const W t1 = ternary<0x70>(x0, x2, x3);
    const W t2 = ternary<0x49>(x0, x2, x3);
    const W t3 = ternary<0x78>(x0, x1, x3);
    const W t4 = ternary<0x64>(x0, x1, x2);
    const W y0 = ternary<0x65>(x1, t0, t1);
    const W y1 = ternary<0xE9>(x1, t2, t3);
    const W y2 = ternary<0x69>(x3, t1, t4);
    const W y3 = ternary<0x96>(x2, x3, t3);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 8 instructions
template <class W>
constexpr void sbox2_inverse_ternary(W& x0, W& x1, W& x2, W& x3) {
    const W t0 = ternary<0x19>(x0, x2, x3);
    const W t1 = ternary<0x68>(x0, x1, x3);
    const W t2 = ternary<0x6D>(x0, x1, x2);
    const W t3 = ternary<0x2C>(x0, x1, x3);
    const W y0 = ternary<0x35>(x1, t1, t2);
    const W y1 = ternary<0x9A>(x2, t0, t3);
    const W y2 = ternary<0x96>(x0, t0, t1);
    const W y3 = ternary<0x69>(x0, t0, t2);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 10 instructions
template <class W>
constexpr void sbox3_inverse_ternary(W& x0, W& x1, W& x2, W& x3) {
    // Four of the six first-layer gates take the same inputs x1, x2 and x3. t5 is used only by y0,
    // and y0 reads no other t-value.
    const W t0 = ternary<0x41>(x0, x1, x3);
    const W t1 = ternary<0x16>(x1, x2, x3);
    const W t2 = ternary<0x06>(x1, x2, x3);
    const W t3 = ternary<0x4D>(x1, x2, x3);
    const W t4 = ternary<0x58>(x0, x1, x2);
    const W t5 = ternary<0x2C>(x1, x2, x3);
    const W y0 = ternary<0x56>(x0, x3, t5);
    const W y1 = ternary<0xE4>(x1, t1, t4);
    const W y2 = ternary<0xE1>(x0, t0, t1);
    const W y3 = ternary<0xA9>(x0, t2, t3);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 8 instructions
template <class W>
constexpr void sbox4_inverse_ternary(W& x0, W& x1, W& x2, W& x3) {
    const W t0 = ternary<0x61>(x0, x2, x3);
    const W t1 = ternary<0x2C>(x0, x1, x3);
    const W t2 = ternary<0x35>(x0, x1, x2);
    const W t3 = ternary<0x5E>(x0, x1, x3);
    const W y0 = ternary<0x36>(x1, t0, t1);
    const W y1 = ternary<0x65>(x3, t0, t2);
    const W y2 = ternary<0x65>(x2, t2, t3);
    const W y3 = ternary<0x9A>(x2, x3, t1);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 8 instructions
template <class W>
constexpr void sbox5_inverse_ternary(W& x0, W& x1, W& x2, W& x3) {
    const W t0 = ternary<0x16>(x0, x1, x2);
    const W t1 = ternary<0x49>(x0, x1, x3);
    const W t2 = ternary<0x6B>(x1, x2, x3);
    const W t3 = ternary<0x61>(x0, x1, x3);
    const W y0 = ternary<0x65>(x1, t2, t3);
    const W y1 = ternary<0x65>(x2, t0, t1);
    const W y2 = ternary<0xE8>(x2, t0, t2);
    const W y3 = ternary<0x63>(x0, t0, t3);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 8 instructions
template <class W>
constexpr void sbox6_inverse_ternary(W& x0, W& x1, W& x2, W& x3) {
    // All four first-layer gates read x0, x2 and x3. x1 enters only in the second layer, where it
    // is an input of each of the four outputs.
    const W t0 = ternary<0x65>(x0, x2, x3);
    const W t1 = ternary<0x4E>(x0, x2, x3);
    const W t2 = ternary<0x36>(x0, x2, x3);
    const W t3 = ternary<0x56>(x0, x2, x3);
    const W y0 = ternary<0x5C>(x1, t0, t1);
    const W y1 = ternary<0x69>(x0, x1, t3);
    const W y2 = ternary<0xA9>(x1, t1, t2);
    const W y3 = ternary<0x35>(x1, t0, t1);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// 8 instructions
template <class W>
constexpr void sbox7_inverse_ternary(W& x0, W& x1, W& x2, W& x3) {
    // t1 feeds three outputs (y0, y2 and y3); t0 is used only by y3.
    const W t0 = ternary<0x15>(x0, x1, x2);
    const W t1 = ternary<0x43>(x0, x1, x3);
    const W t2 = ternary<0x62>(x0, x2, x3);
    const W t3 = ternary<0x5B>(x1, x2, x3);
    const W y0 = ternary<0x69>(x2, t1, t3);
    const W y1 = ternary<0x56>(x0, t2, t3);
    const W y2 = ternary<0x69>(x0, t1, t2);
    const W y3 = ternary<0x63>(x3, t0, t1);
    x0 = y0;
    x1 = y1;
    x2 = y2;
    x3 = y3;
}

// The ternary circuits as truth tables, for the checks below.
template <int I, bool Inverse>
constexpr sbox_tables ternary_truth_tables() {
    // Each input table lists that input's value for the sixteen combinations x = x0 + 2 x1 + 4 x2
    // + 8 x3. For x = 5, bit 5 is 1 in 0xAAAA and 0xF0F0 and 0 in 0xCCCC and 0xFF00, matching x0 =
    // 1, x1 = 0, x2 = 1, x3 = 0. sbox_truth_tables uses the same start values, so the two sets of
    // output tables compare bit for bit.
    truth_table x0{0xAAAA}, x1{0xCCCC}, x2{0xF0F0}, x3{0xFF00};
    if constexpr (Inverse) {
        if constexpr (I == 0) sbox0_inverse_ternary(x0, x1, x2, x3);
        else if constexpr (I == 1) sbox1_inverse_ternary(x0, x1, x2, x3);
        else if constexpr (I == 2) sbox2_inverse_ternary(x0, x1, x2, x3);
        else if constexpr (I == 3) sbox3_inverse_ternary(x0, x1, x2, x3);
        else if constexpr (I == 4) sbox4_inverse_ternary(x0, x1, x2, x3);
        else if constexpr (I == 5) sbox5_inverse_ternary(x0, x1, x2, x3);
        else if constexpr (I == 6) sbox6_inverse_ternary(x0, x1, x2, x3);
        else sbox7_inverse_ternary(x0, x1, x2, x3);
    } else {
        if constexpr (I == 0) sbox0_ternary(x0, x1, x2, x3);
        else if constexpr (I == 1) sbox1_ternary(x0, x1, x2, x3);
        else if constexpr (I == 2) sbox2_ternary(x0, x1, x2, x3);
        else if constexpr (I == 3) sbox3_ternary(x0, x1, x2, x3);
        else if constexpr (I == 4) sbox4_ternary(x0, x1, x2, x3);
        else if constexpr (I == 5) sbox5_ternary(x0, x1, x2, x3);
        else if constexpr (I == 6) sbox6_ternary(x0, x1, x2, x3);
        else sbox7_ternary(x0, x1, x2, x3);
    }
    return {{x0.bits, x1.bits, x2.bits, x3.bits}};
}

template <int I, bool Inverse>
constexpr bool ternary_matches_formula() {
    // Both tables are constexpr variables, so they must be computed at compile time; a circuit
    // that cannot be evaluated in a constant expression fails the build here.
    constexpr sbox_tables a = ternary_truth_tables<I, Inverse>();
    constexpr sbox_tables b = sbox_truth_tables<I, Inverse>();
    // Four inputs have only sixteen combinations, and each table holds all sixteen. Equal tables
    // therefore mean the two circuits compute the same function for every input, not just for
    // sampled ones.
    return a.y[0] == b.y[0] && a.y[1] == b.y[1] && a.y[2] == b.y[2] && a.y[3] == b.y[3];
}

template <int... I>
constexpr bool all_ternary_match(std::integer_sequence<int, I...>) {
    // The fold expands to sixteen checks, for I = 0 to 7, forward and inverse, and is true only if
    // all sixteen agree.
    return (... && (ternary_matches_formula<I, false>() && ternary_matches_formula<I, true>()));
}

// The comparison is against the two-input circuits, so an edit to either file that changes one
// S-box's function stops compilation here. Whether the two-input circuits match the published
// tables is left to the tests, not checked here.
static_assert(all_ternary_match(std::make_integer_sequence<int, 8>{}),
              "a ternary S-box circuit differs from its two-input circuit");

// S-box I and its inverse for the round templates (serpent_rounds.h).
struct ternary_sboxes {
    // Unlike formula_sboxes, these functions are not constexpr, and they need W to provide
    // ternary<IMM>. encrypt_round passes R % 8 as I, so only 0 to 7 arrive.
    template <int I, class W>
    SERPENT_INLINE static void forward(W& x0, W& x1, W& x2, W& x3) {
        if constexpr (I == 0) sbox0_ternary(x0, x1, x2, x3);
        else if constexpr (I == 1) sbox1_ternary(x0, x1, x2, x3);
        else if constexpr (I == 2) sbox2_ternary(x0, x1, x2, x3);
        else if constexpr (I == 3) sbox3_ternary(x0, x1, x2, x3);
        else if constexpr (I == 4) sbox4_ternary(x0, x1, x2, x3);
        else if constexpr (I == 5) sbox5_ternary(x0, x1, x2, x3);
        else if constexpr (I == 6) sbox6_ternary(x0, x1, x2, x3);
        else sbox7_ternary(x0, x1, x2, x3);
    }
    template <int I, class W>
    SERPENT_INLINE static void inverse(W& x0, W& x1, W& x2, W& x3) {
        if constexpr (I == 0) sbox0_inverse_ternary(x0, x1, x2, x3);
        else if constexpr (I == 1) sbox1_inverse_ternary(x0, x1, x2, x3);
        else if constexpr (I == 2) sbox2_inverse_ternary(x0, x1, x2, x3);
        else if constexpr (I == 3) sbox3_inverse_ternary(x0, x1, x2, x3);
        else if constexpr (I == 4) sbox4_inverse_ternary(x0, x1, x2, x3);
        else if constexpr (I == 5) sbox5_inverse_ternary(x0, x1, x2, x3);
        else if constexpr (I == 6) sbox6_inverse_ternary(x0, x1, x2, x3);
        else sbox7_inverse_ternary(x0, x1, x2, x3);
    }
};

} // namespace varn32cipher::serpent_cipher
