#pragma once

// CRC-32 as zlib computes it (ISO-HDLC: reflected polynomial 0xEDB88320, initial value all ones,
// final complement). Chainable like zlib's crc32(): start with 0 and pass each result back in.
// The check value of "123456789" is 0xCBF43926; no data gives 0.

#include <cstddef>
#include <cstdint>

namespace codec {

uint32_t crc32_update(uint32_t crc, const void* data, std::size_t length);

// The portable slicing-by-16 path alone (the fast path uses carry-less multiplication when the
// processor has it); exposed so tests can check both paths against each other.
uint32_t crc32_update_portable(uint32_t crc, const void* data, std::size_t length);

// Whether crc32_update uses carry-less multiplication on this machine.
bool crc32_uses_clmul();

} // namespace codec
