#pragma once

// Undoes the x86 branch filter that xz applies before compressing (--x86): the 32-bit targets of
// relative CALL and JMP instructions were turned into absolute addresses, which repeat and so
// compress better.

#include <cstddef>
#include <cstdint>

namespace bcj {

// Converts the whole buffer back in place; it was filtered from position 0.
void x86_decode(uint8_t* buffer, std::size_t size);

} // namespace bcj
