#pragma once

// Which instruction-set extensions the SIMD paths may use. Detected once; the environment
// variable QUENDERLOCK_PORTABLE_CIPHERS=1 (or force_portable) turns every SIMD path off so the
// portable code runs and can be tested and measured on its own.

namespace varn32cipher {

struct cpu_features {
    bool ssse3 = false;
    bool sse41 = false;
    bool aesni = false;
    bool pclmul = false;
    bool avx2 = false;
    bool vaes = false;       // VAES on 256-bit registers (with AVX2)
    bool avx512 = false;     // AVX-512 F + BW + VL, with the OS saving the registers
    bool vaes512 = false;    // VAES on 512-bit registers
};

const cpu_features& cpu();
void force_portable(bool portable);

} // namespace varn32cipher
