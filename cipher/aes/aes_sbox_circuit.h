#pragma once

// The AES S-box as a Boolean circuit (Boyar and Peralta, "A depth-16 circuit for the AES
// S-box", 2011) over bit planes: q[b] holds bit b of many bytes at once, one byte per bit
// position. No table, no branch: the time taken never depends on the bytes. W is a 64-bit word
// or a vector of them.

#include <cstdint>

namespace varn32cipher::aes_cipher {

template <typename W> inline void sub_bytes_planes(W q[8]) {
    // x0 is the most significant bit of each byte.
    const W x0 = q[7], x1 = q[6], x2 = q[5], x3 = q[4];
    const W x4 = q[3], x5 = q[2], x6 = q[1], x7 = q[0];

    // Top linear layer.
    const W y14 = x3 ^ x5, y13 = x0 ^ x6, y9 = x0 ^ x3, y8 = x0 ^ x5;
    const W t0 = x1 ^ x2;
    const W y1 = t0 ^ x7, y4 = y1 ^ x3, y12 = y13 ^ y14, y2 = y1 ^ x0, y5 = y1 ^ x6;
    const W y3 = y5 ^ y8;
    const W t1 = x4 ^ y12;
    const W y15 = t1 ^ x5, y20 = t1 ^ x1;
    const W y6 = y15 ^ x7, y10 = y15 ^ t0, y11 = y20 ^ y9;
    const W y7 = x7 ^ y11, y17 = y10 ^ y11, y19 = y10 ^ y8, y16 = t0 ^ y11;
    const W y21 = y13 ^ y16, y18 = x0 ^ y16;

    // Middle non-linear layer: inversion in GF(2^4)^2.
    const W t2 = y12 & y15, t3 = y3 & y6, t4 = t3 ^ t2, t5 = y4 & x7, t6 = t5 ^ t2;
    const W t7 = y13 & y16, t8 = y5 & y1, t9 = t8 ^ t7, t10 = y2 & y7, t11 = t10 ^ t7;
    const W t12 = y9 & y11, t13 = y14 & y17, t14 = t13 ^ t12, t15 = y8 & y10;
    const W t16 = t15 ^ t12, t17 = t4 ^ t14, t18 = t6 ^ t16, t19 = t9 ^ t14, t20 = t11 ^ t16;
    const W t21 = t17 ^ y20, t22 = t18 ^ y19, t23 = t19 ^ y21, t24 = t20 ^ y18;

    const W t25 = t21 ^ t22, t26 = t21 & t23, t27 = t24 ^ t26, t28 = t25 & t27;
    const W t29 = t28 ^ t22, t30 = t23 ^ t24, t31 = t22 ^ t26, t32 = t31 & t30;
    const W t33 = t32 ^ t24, t34 = t23 ^ t33, t35 = t27 ^ t33, t36 = t24 & t35;
    const W t37 = t36 ^ t34, t38 = t27 ^ t36, t39 = t29 & t38, t40 = t25 ^ t39;

    const W t41 = t40 ^ t37, t42 = t29 ^ t33, t43 = t29 ^ t40, t44 = t33 ^ t37;
    const W t45 = t42 ^ t41;
    const W z0 = t44 & y15, z1 = t37 & y6, z2 = t33 & x7, z3 = t43 & y16, z4 = t40 & y1;
    const W z5 = t29 & y7, z6 = t42 & y11, z7 = t45 & y17, z8 = t41 & y10, z9 = t44 & y12;
    const W z10 = t37 & y3, z11 = t33 & y4, z12 = t43 & y13, z13 = t40 & y5;
    const W z14 = t29 & y2, z15 = t42 & y9, z16 = t45 & y14, z17 = t41 & y8;

    // Bottom linear layer, with the S-box's affine constant folded in as NOTs.
    const W t46 = z15 ^ z16, t47 = z10 ^ z11, t48 = z5 ^ z13, t49 = z9 ^ z10;
    const W t50 = z2 ^ z12, t51 = z2 ^ z5, t52 = z7 ^ z8, t53 = z0 ^ z3, t54 = z6 ^ z7;
    const W t55 = z16 ^ z17, t56 = z12 ^ t48, t57 = t50 ^ t53, t58 = z4 ^ t46;
    const W t59 = z3 ^ t54, t60 = t46 ^ t57, t61 = z14 ^ t57, t62 = t52 ^ t58;
    const W t63 = t49 ^ t58, t64 = z4 ^ t59, t65 = t61 ^ t62, t66 = z1 ^ t63;
    const W s0 = t59 ^ t63, s6 = t56 ^ ~t62, s7 = t48 ^ ~t60, t67 = t64 ^ t65;
    const W s3 = t53 ^ t66, s4 = t51 ^ t66, s5 = t47 ^ t65;
    const W s1 = t64 ^ ~s3, s2 = t55 ^ ~t67;

    q[7] = s0; q[6] = s1; q[5] = s2; q[4] = s3;
    q[3] = s4; q[2] = s5; q[1] = s6; q[0] = s7;
}

// The inverse of the S-box's affine step, y -> A^-1(y ^ 0x63): bit i of the result is
// y[i+2] ^ y[i+5] ^ y[i+7] (indices mod 8) ^ bit i of 0x05.
template <typename W> inline void inverse_affine_planes(W q[8]) {
    W r[8];
    for (int i = 0; i < 8; ++i) r[i] = q[(i + 2) & 7] ^ q[(i + 5) & 7] ^ q[(i + 7) & 7];
    r[0] = ~r[0];
    r[2] = ~r[2];
    for (int i = 0; i < 8; ++i) q[i] = r[i];
}

// With L the inverse affine step, S(x) = L^-1(inv(x)), so S^-1 = L . S . L.
template <typename W> inline void inv_sub_bytes_planes(W q[8]) {
    inverse_affine_planes(q);
    sub_bytes_planes(q);
    inverse_affine_planes(q);
}

} // namespace varn32cipher::aes_cipher
