#include "crc32_clmul.h"

#if QL_CRC32_HAVE_CLMUL

#include <immintrin.h>

namespace codec::detail {
namespace {

// Folding constants for the bit-reflected polynomial 0x104C11DB7: x^(4*128+32) and
// x^(4*128-32) mod P for the four-lane fold, x^(128+32) and x^(128-32) mod P for one lane,
// x^64 mod P for the 64-bit step, then P and floor(x^64 / P) for the Barrett reduction.
constexpr uint64_t k1 = 0x0154442bd4, k2 = 0x01c6e41596;
constexpr uint64_t k3 = 0x01751997d0, k4 = 0x00ccaa009e;
constexpr uint64_t k5 = 0x0163cd6124;
constexpr uint64_t poly = 0x01db710641, mu = 0x01f7011641;

// Sixteen lanes (four 512-bit registers) folded over 2048 bits, then 512 bits to gather them.
constexpr uint64_t k16_1 = 0x011542778a, k16_2 = 0x01322d1430;

#define QL_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))
#define QL_VPCLMUL_TARGET __attribute__((target("pclmul,sse4.1,avx512f,vpclmulqdq")))

QL_CLMUL_TARGET inline __m128i fold(__m128i acc, __m128i k, __m128i next) {
    const __m128i lo = _mm_clmulepi64_si128(acc, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(acc, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

inline __m128i load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

QL_VPCLMUL_TARGET inline __m512i fold(__m512i acc, __m512i k, __m512i next) {
    const __m512i lo = _mm512_clmulepi64_epi128(acc, k, 0x00);
    const __m512i hi = _mm512_clmulepi64_epi128(acc, k, 0x11);
    return _mm512_ternarylogic_epi64(lo, hi, next, 0x96); // lo ^ hi ^ next
}

QL_VPCLMUL_TARGET inline __m512i load512(const uint8_t* p) {
    return _mm512_loadu_si512(p);
}

QL_VPCLMUL_TARGET inline __m512i lanes(uint64_t low, uint64_t high) {
    // The masked forms: GCC 12 warns about the undefined register inside the plain ones.
    return _mm512_maskz_broadcast_i32x4(
        0xFFFF, _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)));
}

// From one 128-bit lane on: the remaining 16-byte blocks, then the reduction to 32 bits.
QL_CLMUL_TARGET uint32_t finish(__m128i x1, const uint8_t* p, std::size_t length) {
    const __m128i k34 = _mm_set_epi64x(static_cast<long long>(k4), static_cast<long long>(k3));
    while (length >= 16) {
        x1 = fold(x1, k34, load(p));
        p += 16;
        length -= 16;
    }

    // 128 bits to 64: multiply the low half by k4 and add the high half.
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    __m128i x = _mm_xor_si128(_mm_clmulepi64_si128(x1, k34, 0x10), _mm_srli_si128(x1, 8));
    // 64 bits to 32 plus a remainder: multiply the low 32 bits by k5.
    const __m128i k50 = _mm_set_epi64x(0, static_cast<long long>(k5));
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), k50, 0x00), _mm_srli_si128(x, 4));
    // Barrett reduction to 32 bits.
    const __m128i pmu = _mm_set_epi64x(static_cast<long long>(mu), static_cast<long long>(poly));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), pmu, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), pmu, 0x00);
    x = _mm_xor_si128(x, t);
    return static_cast<uint32_t>(_mm_extract_epi32(x, 1));
}

} // namespace

bool crc32_clmul_available() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

QL_CLMUL_TARGET uint32_t crc32_clmul_fold(uint32_t state, const uint8_t* p, std::size_t length) {
    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    p += 64;
    length -= 64;

    const __m128i k12 = _mm_set_epi64x(static_cast<long long>(k2), static_cast<long long>(k1));
    while (length >= 64) {
        x1 = fold(x1, k12, load(p));
        x2 = fold(x2, k12, load(p + 16));
        x3 = fold(x3, k12, load(p + 32));
        x4 = fold(x4, k12, load(p + 48));
        p += 64;
        length -= 64;
    }

    const __m128i k34 = _mm_set_epi64x(static_cast<long long>(k4), static_cast<long long>(k3));
    x1 = fold(x1, k34, x2);
    x1 = fold(x1, k34, x3);
    x1 = fold(x1, k34, x4);
    return finish(x1, p, length);
}

bool crc32_vpclmul_available() {
    __builtin_cpu_init();
    return crc32_clmul_available() && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("vpclmulqdq");
}

QL_VPCLMUL_TARGET uint32_t crc32_vpclmul_fold(uint32_t state, const uint8_t* p, std::size_t length) {
    __m512i x0 =
        _mm512_xor_si512(load512(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(state))));
    __m512i x1 = load512(p + 64);
    __m512i x2 = load512(p + 128);
    __m512i x3 = load512(p + 192);
    p += 256;
    length -= 256;

    const __m512i k16 = lanes(k16_1, k16_2);
    while (length >= 256) {
        x0 = fold(x0, k16, load512(p));
        x1 = fold(x1, k16, load512(p + 64));
        x2 = fold(x2, k16, load512(p + 128));
        x3 = fold(x3, k16, load512(p + 192));
        p += 256;
        length -= 256;
    }

    const __m512i k4lanes = lanes(k1, k2);
    x1 = fold(x0, k4lanes, x1);
    x2 = fold(x1, k4lanes, x2);
    x3 = fold(x2, k4lanes, x3);
    while (length >= 64) {
        x3 = fold(x3, k4lanes, load512(p));
        p += 64;
        length -= 64;
    }

    const __m128i k34 = _mm_set_epi64x(static_cast<long long>(k4), static_cast<long long>(k3));
    __m128i x = _mm512_maskz_extracti32x4_epi32(0xF, x3, 0);
    x = fold(x, k34, _mm512_maskz_extracti32x4_epi32(0xF, x3, 1));
    x = fold(x, k34, _mm512_maskz_extracti32x4_epi32(0xF, x3, 2));
    x = fold(x, k34, _mm512_maskz_extracti32x4_epi32(0xF, x3, 3));
    return finish(x, p, length);
}

} // namespace codec::detail

#endif
