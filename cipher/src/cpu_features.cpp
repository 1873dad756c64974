/*
 * Probes the processor once, at static initialization, with CPUID and XGETBV. cpu() returns an
 * all-off set while portable mode is on, otherwise a published test override, otherwise the probe
 * result. Wider flags are only set together with the narrower ones they build on, so avx512
 * implies avx2, and vaes512 implies both avx512 and vaes.
 */
#include "cpu_features.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace varn32cipher {
namespace {

cpu_features detect() {
    cpu_features f;
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Without CPUID leaf 1, every flag stays false.
    if (!__get_cpuid(1, &a, &b, &c, &d)) return f;
    f.ssse3 = c & bit_SSSE3;
    f.sse41 = c & bit_SSE4_1;
    f.aesni = c & bit_AES;
    f.pclmul = c & bit_PCLMUL;
    const bool osxsave = c & bit_OSXSAVE;
    const bool avx = c & bit_AVX;
    unsigned xcr0 = 0;
    // XGETBV is only valid when OSXSAVE is set; otherwise xcr0 stays 0 and no AVX level is
    // enabled.
    if (osxsave) {
        unsigned hi = 0;
        __asm__ volatile("xgetbv" : "=a"(xcr0), "=d"(hi) : "c"(0));
    }
    const bool ymm_saved = (xcr0 & 0x6) == 0x6;
    const bool zmm_saved = (xcr0 & 0xE6) == 0xE6;
    unsigned b7 = 0, c7 = 0, d7 = 0, a7 = 0;
    __get_cpuid_count(7, 0, &a7, &b7, &c7, &d7);
    f.avx2 = avx && ymm_saved && (b7 & bit_AVX2);
    f.vaes = f.avx2 && f.aesni && (c7 & (1u << 9));
    const bool avx512f = b7 & (1u << 16), avx512bw = b7 & (1u << 30), avx512vl = b7 & (1u << 31);
    f.avx512 = f.avx2 && zmm_saved && avx512f && avx512bw && avx512vl;
    f.vaes512 = f.avx512 && f.vaes;
#endif
    return f;
}

bool portable_from_environment() {
    const char* v = std::getenv("QUENDERLOCK_PORTABLE_CIPHERS");
    // An unset, empty or "0" value leaves SIMD on; "1" or any other text turns it off.
    return v && *v && std::strcmp(v, "0") != 0;
}

const cpu_features detected = detect();
const cpu_features none{};
std::atomic<bool> portable{portable_from_environment()};
cpu_features overridden{};
std::atomic<bool> use_override{false};

} // namespace

const cpu_features& cpu() {
    if (portable.load(std::memory_order_relaxed)) return none;
    return use_override.load(std::memory_order_acquire) ? overridden : detected;
}

const cpu_features& detected_cpu() { return detected; }

void force_portable(bool value) { portable.store(value, std::memory_order_relaxed); }

void override_features(const cpu_features* features) {
    // The flag is cleared before copying and set again with release order, so a reader whose
    // acquire load sees true also sees the copied features.
    use_override.store(false, std::memory_order_release);
    if (!features) return;
    overridden = *features;
    use_override.store(true, std::memory_order_release);
}

} // namespace varn32cipher
