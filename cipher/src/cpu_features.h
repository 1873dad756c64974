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
// Everything off (true) or as detected (false).
void force_portable(bool portable);
// Tests: pretend the processor has only these features (each must really be present); null
// returns to detection. Lets every SIMD level be checked on its own.
void override_features(const cpu_features* features);
// What the processor really has, whatever is forced.
const cpu_features& detected_cpu();

} // namespace varn32cipher
