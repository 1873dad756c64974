/*
 * Applies Serpent's eight 4-bit S-boxes and their inverses in bitsliced form. Each function treats
 * bit j across x0..x3 as one 4-bit value and runs a fixed circuit of &, |, ^ and ~ on whole words,
 * so every bit position gets its own S-box at once (32 for a 32-bit word). Each circuit reads the
 * four inputs into temporaries, builds every output from them, and only then overwrites x0..x3, so
 * the inputs stay intact while gates still need them. Because the circuits are constexpr, they
 * also run on truth_table values at compile time, which is how serpent_rounds.h and
 * serpent_sboxes_ternary.h derive the S-box truth tables.
 */
#pragma once

// Serpent's eight S-boxes and their inverses as bitsliced Boolean circuits, for any word type
// with &, |, ^ and ~ (a 32-bit word for one block, a vector register for many blocks).
// Bit j of x0..x3 forms one 4-bit S-box input, x0 the least significant bit; the outputs
// replace x0..x3 in the same order. There are no lookup tables, so no key-dependent loads.
//
// The circuits (14 to 17 gates, a & ~b counting as one) come from our own search: an exact
// formula-size search over 16-bit truth tables, one output after another, every gate already
// built being free for the next output, keeping the best output order. serpent_test checks
// each against the published tables.

namespace varn32cipher::serpent_cipher {

// 17 gates
template <class W>
constexpr void sbox0(W& x0, W& x1, W& x2, W& x3) {
    // Worked example with every bit of the four inputs 0: t5 = 0, so t6 = 1, t10 = t11 = t12 = t13
    // = 1 and t14 = t16 = t9 = 0. The outputs x0 = 1, x1 = 1, x2 = 0, x3 = 0 give 3 in every bit
    // position.
    const W t0 = x0 | x2;
    const W t1 = t0 & ~x1;
    const W t2 = x0 ^ x1;
    const W t3 = x2 & t2;
    const W t4 = x3 & ~t3;
    const W t5 = t1 ^ t4;
    const W t6 = ~t5;
    const W t7 = x0 | x3;
    const W t8 = x2 ^ t7;
    const W t9 = x1 ^ t8;
    const W t10 = t2 | t6;
    const W t11 = t8 ^ t10;
    const W t12 = t4 ^ t11;
    const W t13 = x3 ^ t12;
    const W t14 = t5 & ~t13;
    const W t15 = t7 ^ t14;
    const W t16 = x1 ^ t15;
    // The outputs go back only after the last gate: the t-values are copies, but x0..x3 are the
    // caller's words, and writing x0 earlier would change what a later gate reads. For the same
    // reason the four arguments must be four distinct objects, or one output write would overwrite
    // another.
    x0 = t6;
    x1 = t13;
    x2 = t16;
    x3 = t9;
}

// 16 gates
template <class W>
constexpr void sbox1(W& x0, W& x1, W& x2, W& x3) {
    // Input 0 traced: t3 = 1, t7 = t8 = t9 = 1, t11 = t12 = 1, t13 = 0, and t14 = t15 = 1. All
    // four outputs are 1, so each bit position maps 0 to 15.
    const W t0 = x1 & ~x0;
    const W t1 = x3 ^ t0;
    const W t2 = x2 ^ t1;
    const W t3 = ~t2;
    const W t4 = x2 & ~x1;
    const W t5 = x0 ^ x1;
    const W t6 = t5 & ~x3;
    const W t7 = t3 & ~t6;
    const W t8 = t4 ^ t7;
    const W t9 = x0 ^ t8;
    const W t10 = t1 & t5;
    const W t11 = t8 | t10;
    const W t12 = x2 ^ t11;
    const W t13 = t9 & ~t12;
    const W t14 = t3 ^ t13;
    const W t15 = x3 ^ t14;
    x0 = t15;
    x1 = t12;
    x2 = t3;
    x3 = t9;
}

// 14 gates
template <class W>
constexpr void sbox2(W& x0, W& x1, W& x2, W& x3) {
    // Input 0 traced: every gate before t7 gives 0, t7 = ~t6 = 1, and t8 through t13 give 0. Only
    // x3 becomes 1, so 0 maps to 8.
    const W t0 = x2 & ~x0;
    const W t1 = x3 ^ t0;
    const W t2 = x1 ^ t1;
    const W t3 = x2 ^ t1;
    const W t4 = x1 & ~t3;
    const W t5 = x2 ^ t4;
    const W t6 = x0 ^ t5;
    const W t7 = ~t6;
    const W t8 = x0 | x3;
    const W t9 = x1 ^ t8;
    const W t10 = t6 | t9;
    const W t11 = t3 ^ t10;
    const W t12 = t6 & t9;
    const W t13 = t3 ^ t12;
    x0 = t2;
    x1 = t11;
    x2 = t13;
    x3 = t7;
}

// 15 gates
template <class W>
constexpr void sbox3(W& x0, W& x1, W& x2, W& x3) {
    // The only forward circuit with no standalone ~; its single complement is folded into t13 as a
    // & ~b. x1 = t5 is finished at the sixth gate, while x0 needs all fifteen.
    const W t0 = x0 & x3;
    const W t1 = x1 | t0;
    const W t2 = x0 | x3;
    const W t3 = x2 & t2;
    const W t4 = t1 ^ t3;
    const W t5 = x0 ^ t4;
    const W t6 = x0 & x1;
    const W t7 = t2 ^ t6;
    const W t8 = x2 | t7;
    const W t9 = t0 ^ t8;
    const W t10 = x1 ^ t9;
    const W t11 = t7 | t10;
    const W t12 = t4 ^ t11;
    const W t13 = t5 & ~t12;
    const W t14 = t7 ^ t13;
    x0 = t14;
    x1 = t5;
    x2 = t12;
    x3 = t10;
}

// 15 gates
template <class W>
constexpr void sbox4(W& x0, W& x1, W& x2, W& x3) {
    // The first six gates here are the same as the first six of sbox5, so both S-boxes produce the
    // same x0 output, ~(x0 ^ x2 ^ ((x0 ^ x1) | (x0 ^ x3))).
    const W t0 = x0 ^ x1;
    const W t1 = x0 ^ x3;
    const W t2 = t0 | t1;
    const W t3 = x2 ^ t2;
    const W t4 = x0 ^ t3;
    const W t5 = ~t4;
    const W t6 = x1 | t4;
    const W t7 = t4 & ~t0;
    const W t8 = t1 ^ t7;
    const W t9 = t6 & t8;
    const W t10 = x0 ^ t9;
    const W t11 = t1 ^ t6;
    const W t12 = t11 & ~t10;
    const W t13 = t8 ^ t12;
    const W t14 = t4 ^ t13;
    x0 = t5;
    x1 = t14;
    x2 = t10;
    x3 = t11;
}

// 16 gates
template <class W>
constexpr void sbox5(W& x0, W& x1, W& x2, W& x3) {
    const W t0 = x0 ^ x1;
    const W t1 = x0 ^ x3;
    const W t2 = t0 | t1;
    const W t3 = x2 ^ t2;
    const W t4 = x0 ^ t3;
    const W t5 = ~t4;
    const W t6 = t5 & ~x3;
    const W t7 = t0 ^ t6;
    const W t8 = x1 | t4;
    const W t9 = t1 ^ t8;
    const W t10 = t6 | t9;
    const W t11 = x1 ^ t10;
    const W t12 = x0 ^ t10;
    const W t13 = t7 & ~t12;
    const W t14 = t3 ^ t13;
    const W t15 = ~t14;
    x0 = t5;
    x1 = t7;
    x2 = t11;
    x3 = t15;
}

// 15 gates
template <class W>
constexpr void sbox6(W& x0, W& x1, W& x2, W& x3) {
    // t1 = x2 ^ (x0 & x3) is reused three times: in t2, in t5 as ~t1, and again at the end in t14.
    const W t0 = x0 & x3;
    const W t1 = x2 ^ t0;
    const W t2 = x1 ^ t1;
    const W t3 = ~t2;
    const W t4 = t3 & ~x1;
    const W t5 = x0 & ~t1;
    const W t6 = x3 ^ t5;
    const W t7 = t4 | t6;
    const W t8 = x1 ^ t7;
    const W t9 = x0 ^ t8;
    const W t10 = x1 & t9;
    const W t11 = t3 & ~t10;
    const W t12 = t6 ^ t11;
    const W t13 = t9 & ~t12;
    const W t14 = t1 ^ t13;
    x0 = t12;
    x1 = t3;
    x2 = t9;
    x3 = t14;
}

// 16 gates
template <class W>
constexpr void sbox7(W& x0, W& x1, W& x2, W& x3) {
    const W t0 = x2 & ~x1;
    const W t1 = x3 ^ t0;
    const W t2 = x0 & ~t1;
    const W t3 = x2 ^ t2;
    const W t4 = x1 ^ t3;
    const W t5 = x2 | x3;
    const W t6 = x0 ^ t5;
    const W t7 = t6 & ~t4;
    const W t8 = t1 ^ t7;
    const W t9 = ~t8;
    const W t10 = x0 & t4;
    const W t11 = t1 | t10;
    const W t12 = x1 ^ t11;
    const W t13 = x0 ^ t12;
    const W t14 = t4 & ~t6;
    const W t15 = t11 ^ t14;
    x0 = t9;
    x1 = t13;
    x2 = t15;
    x3 = t4;
}

// 16 gates
template <class W>
constexpr void sbox0_inverse(W& x0, W& x1, W& x2, W& x3) {
    // Input 3 (x0 = x1 = 1, x2 = x3 = 0), which is what sbox0 gives for input 0, traced here: t0 =
    // t1 = t2 = 1, t3 = 0, t5 = 1, t6 = 0, t8 = 1, t9 = 0, and t12 = t15 = 0. All outputs are 0,
    // so the inverse gives back 0.
    const W t0 = x0 | x1;
    const W t1 = x3 ^ t0;
    const W t2 = x2 ^ t1;
    const W t3 = ~t2;
    const W t4 = x3 | t3;
    const W t5 = x0 & ~x2;
    const W t6 = x1 ^ t5;
    const W t7 = t4 & ~t6;
    const W t8 = t2 ^ t7;
    const W t9 = x0 ^ t8;
    const W t10 = t9 & ~t2;
    const W t11 = x3 | t10;
    const W t12 = t6 ^ t11;
    const W t13 = t9 | t12;
    const W t14 = t0 & t13;
    const W t15 = x2 ^ t14;
    x0 = t12;
    x1 = t15;
    x2 = t3;
    x3 = t9;
}

// 17 gates
template <class W>
constexpr void sbox1_inverse(W& x0, W& x1, W& x2, W& x3) {
    // Input 15, which is what sbox1 gives for input 0: t2 = 0, t8 = 1 so t9 = 0, t12 = 0, and t15
    // = 1 so t16 = 0. All four outputs are 0, giving back 0.
    const W t0 = x3 & ~x1;
    const W t1 = x2 ^ t0;
    const W t2 = x0 ^ t1;
    const W t3 = x2 & t2;
    const W t4 = t2 & ~x1;
    const W t5 = x3 ^ t4;
    const W t6 = t3 | t5;
    const W t7 = x2 ^ t6;
    const W t8 = x1 ^ t7;
    const W t9 = ~t8;
    const W t10 = x1 ^ x3;
    const W t11 = x0 | t10;
    const W t12 = t6 ^ t11;
    const W t13 = t8 & t12;
    const W t14 = t0 | t13;
    const W t15 = x0 ^ t14;
    const W t16 = ~t15;
    x0 = t9;
    x1 = t12;
    x2 = t16;
    x3 = t2;
}

// 16 gates
template <class W>
constexpr void sbox2_inverse(W& x0, W& x1, W& x2, W& x3) {
    // Input 8 (only x3 set), which is what sbox2 gives for input 0: t0 = 1, t5 = t6 = 1, t7 = 0,
    // t8 = 0, and t11 = 1 so t12 = 0. t3 = t15 = 0, so the result is 0.
    const W t0 = x2 ^ x3;
    const W t1 = x1 & ~t0;
    const W t2 = x2 ^ t1;
    const W t3 = x0 ^ t2;
    const W t4 = x1 & ~t3;
    const W t5 = t0 ^ t4;
    const W t6 = x3 & ~x0;
    const W t7 = t5 & ~t6;
    const W t8 = x1 ^ t7;
    const W t9 = x3 & t8;
    const W t10 = x0 & ~t9;
    const W t11 = t5 ^ t10;
    const W t12 = ~t11;
    const W t13 = t12 & ~t3;
    const W t14 = t8 ^ t13;
    const W t15 = x0 ^ t14;
    x0 = t3;
    x1 = t8;
    x2 = t12;
    x3 = t15;
}

// 15 gates
template <class W>
constexpr void sbox3_inverse(W& x0, W& x1, W& x2, W& x3) {
    const W t0 = x1 & ~x2;
    const W t1 = x0 ^ t0;
    const W t2 = x3 | t1;
    const W t3 = x2 ^ t2;
    const W t4 = x1 ^ t3;
    const W t5 = x0 | x1;
    const W t6 = x3 ^ t5;
    const W t7 = t4 & ~t6;
    const W t8 = t1 ^ t7;
    const W t9 = t2 ^ t6;
    const W t10 = t4 | t9;
    const W t11 = t1 ^ t10;
    const W t12 = t6 | t8;
    const W t13 = t10 ^ t12;
    const W t14 = x1 ^ t13;
    x0 = t4;
    x1 = t11;
    x2 = t14;
    x3 = t8;
}

// 16 gates
template <class W>
constexpr void sbox4_inverse(W& x0, W& x1, W& x2, W& x3) {
    const W t0 = x2 | x3;
    const W t1 = x1 ^ t0;
    const W t2 = x0 & t1;
    const W t3 = x3 ^ t2;
    const W t4 = x2 ^ t3;
    const W t5 = x3 & ~t4;
    const W t6 = x0 & ~t5;
    const W t7 = t1 ^ t6;
    const W t8 = ~t7;
    const W t9 = x1 & ~x0;
    const W t10 = t5 ^ t9;
    const W t11 = x2 ^ t10;
    const W t12 = t0 & t3;
    const W t13 = t8 & ~t12;
    const W t14 = t10 ^ t13;
    const W t15 = x1 ^ t14;
    x0 = t8;
    x1 = t4;
    x2 = t15;
    x3 = t11;
}

// 16 gates
template <class W>
constexpr void sbox5_inverse(W& x0, W& x1, W& x2, W& x3) {
    const W t0 = x0 & x3;
    const W t1 = x2 ^ t0;
    const W t2 = x1 & t1;
    const W t3 = x3 ^ t2;
    const W t4 = x0 ^ t3;
    const W t5 = x0 & ~x2;
    const W t6 = x1 & ~t5;
    const W t7 = t1 ^ t6;
    const W t8 = ~t7;
    const W t9 = x0 & ~t7;
    const W t10 = t3 ^ t9;
    const W t11 = x1 ^ t10;
    const W t12 = x1 | t1;
    const W t13 = t11 & ~t4;
    const W t14 = t12 ^ t13;
    const W t15 = x0 ^ t14;
    x0 = t4;
    x1 = t11;
    x2 = t15;
    x3 = t8;
}

// 16 gates
template <class W>
constexpr void sbox6_inverse(W& x0, W& x1, W& x2, W& x3) {
    const W t0 = x2 & ~x0;
    const W t1 = x3 ^ t0;
    const W t2 = x1 ^ t1;
    const W t3 = ~t2;
    const W t4 = x1 & ~x0;
    const W t5 = t3 | t4;
    const W t6 = x3 & ~x2;
    const W t7 = t5 & ~t6;
    const W t8 = x2 ^ t7;
    const W t9 = x0 ^ t8;
    const W t10 = t1 & ~x0;
    const W t11 = t8 ^ t10;
    const W t12 = t6 ^ t11;
    const W t13 = x1 ^ t12;
    const W t14 = t9 & t13;
    const W t15 = t1 ^ t14;
    x0 = t9;
    x1 = t3;
    x2 = t15;
    x3 = t13;
}

// 17 gates
template <class W>
constexpr void sbox7_inverse(W& x0, W& x1, W& x2, W& x3) {
    // t0 and t6 each serve twice: t0 feeds t1 early and t12 and t16 at the end, while t6 feeds t7
    // and later t11 and t15.
    const W t0 = x0 & x3;
    const W t1 = x1 | t0;
    const W t2 = x0 | x3;
    const W t3 = t2 & ~x2;
    const W t4 = t1 ^ t3;
    const W t5 = x0 ^ t4;
    const W t6 = x2 | x3;
    const W t7 = t4 & t6;
    const W t8 = t2 ^ t7;
    const W t9 = x1 ^ t8;
    const W t10 = ~t9;
    const W t11 = t6 ^ t10;
    const W t12 = t11 & ~t0;
    const W t13 = x1 ^ t12;
    const W t14 = t5 & ~t13;
    const W t15 = t6 ^ t14;
    const W t16 = t0 ^ t15;
    x0 = t10;
    x1 = t13;
    x2 = t5;
    x3 = t16;
}

} // namespace varn32cipher::serpent_cipher
