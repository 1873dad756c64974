#pragma once

// The round loop shared by the x86-64 AES paths, over a register type described by an Ops
// struct (vec, lanes = blocks per register, key/load/store, partial load/store for the last
// blocks, and the four AES round instructions).
//
// Included only by the SIMD files, each compiled with its own instruction-set flags. Everything
// stays in an anonymous namespace, so each file keeps its own copy and the linker can never hand
// code built for one instruction set to another.

#include <cstddef>
#include <cstdint>

#include "aes/aes_key_schedule.h"

namespace varn32cipher::aes_cipher {
namespace {

using round_keys = const uint8_t (*)[64];

template <typename Ops, bool Decrypt, unsigned Rounds, unsigned N>
inline void transform(round_keys keys, typename Ops::vec (&b)[N]) {
    typename Ops::vec k = Ops::key(keys[0]);
#pragma GCC unroll 8
    for (unsigned j = 0; j < N; ++j) b[j] = Ops::xor_(b[j], k);
    for (unsigned i = 1; i < Rounds; ++i) {
        k = Ops::key(keys[i]);
#pragma GCC unroll 8
        for (unsigned j = 0; j < N; ++j) b[j] = Decrypt ? Ops::dec(b[j], k) : Ops::enc(b[j], k);
    }
    k = Ops::key(keys[Rounds]);
#pragma GCC unroll 8
    for (unsigned j = 0; j < N; ++j) b[j] = Decrypt ? Ops::declast(b[j], k) : Ops::enclast(b[j], k);
}

// N full registers, N * lanes blocks.
template <typename Ops, bool Decrypt, unsigned Rounds, unsigned N>
inline void step(round_keys keys, const uint8_t*& in, uint8_t*& out) {
    typename Ops::vec b[N];
#pragma GCC unroll 8
    for (unsigned j = 0; j < N; ++j) b[j] = Ops::load(in + 16 * Ops::lanes * j);
    transform<Ops, Decrypt, Rounds>(keys, b);
#pragma GCC unroll 8
    for (unsigned j = 0; j < N; ++j) Ops::store(out + 16 * Ops::lanes * j, b[j]);
    in += 16 * Ops::lanes * N;
    out += 16 * Ops::lanes * N;
}

// Eight registers interleaved; the tail in four, two, one and a partial register.
template <typename Ops, bool Decrypt, unsigned Rounds>
void run_rounds(round_keys keys, const uint8_t* in, uint8_t* out, size_t blocks) {
    constexpr size_t lanes = Ops::lanes;
    for (; blocks >= 8 * lanes; blocks -= 8 * lanes) step<Ops, Decrypt, Rounds, 8>(keys, in, out);
    if (blocks >= 4 * lanes) {
        step<Ops, Decrypt, Rounds, 4>(keys, in, out);
        blocks -= 4 * lanes;
    }
    if (blocks >= 2 * lanes) {
        step<Ops, Decrypt, Rounds, 2>(keys, in, out);
        blocks -= 2 * lanes;
    }
    if (blocks >= lanes) {
        step<Ops, Decrypt, Rounds, 1>(keys, in, out);
        blocks -= lanes;
    }
    if constexpr (lanes > 1) {
        if (blocks) {
            typename Ops::vec b[1] = {Ops::load_partial(in, blocks)};
            transform<Ops, Decrypt, Rounds>(keys, b);
            Ops::store_partial(out, b[0], blocks);
        }
    }
}

template <typename Ops, bool Decrypt>
void run_blocks(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    const round_keys keys = Decrypt ? ks.decrypt_keys : ks.encrypt_keys;
    switch (ks.rounds) {
    case 10: return run_rounds<Ops, Decrypt, 10>(keys, in, out, blocks);
    case 12: return run_rounds<Ops, Decrypt, 12>(keys, in, out, blocks);
    default: return run_rounds<Ops, Decrypt, 14>(keys, in, out, blocks);
    }
}

} // namespace
} // namespace varn32cipher::aes_cipher
