#pragma once

// CRC-32 by carry-less multiplication (folding 128-bit lanes, then a Barrett reduction), x86-64
// only; chosen at run time: sixteen lanes in four 512-bit registers with AVX-512 and VPCLMULQDQ,
// else four with PCLMULQDQ and SSE4.1.

#include <cstddef>
#include <cstdint>

// Not in the Windows stub, which has no room for the processor detection it needs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define QL_CRC32_HAVE_CLMUL 1
#else
#define QL_CRC32_HAVE_CLMUL 0
#endif

namespace codec::detail {

#if QL_CRC32_HAVE_CLMUL
bool crc32_clmul_available();
// state: the internal CRC state (not complemented); length >= 64 and a multiple of 16.
uint32_t crc32_clmul_fold(uint32_t state, const uint8_t* p, std::size_t length);
bool crc32_vpclmul_available();
// The same with length >= 256.
uint32_t crc32_vpclmul_fold(uint32_t state, const uint8_t* p, std::size_t length);
#endif

} // namespace codec::detail
