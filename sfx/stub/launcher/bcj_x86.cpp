/*
 * Restores relative CALL (E8) and JMP (E9) targets in one forward pass: a candidate whose fifth
 * byte is 0x00 or 0xFF is converted unless a mask of recent unconverted opcodes rules it out, and
 * converted operands are skipped whole.
 */
#include "bcj_x86.h"

namespace bcj {
namespace {

// The byte that would follow a plausible near target: 0x00 or 0xFF.
bool is_target_top(uint8_t b) { return b == 0x00 || b == 0xFF; }

} // namespace

void x86_decode(uint8_t* buffer, std::size_t size) {
    static constexpr bool allowed[8] = {true, true, true, false, true, false, false, false};
    static constexpr uint32_t bit_number[8] = {0, 1, 2, 2, 3, 3, 3, 3};
    if (size < 5) return;
    uint32_t prev_mask = 0;
    // Wraps to 0xFFFFFFFB, so an opcode at position 0 sees an offset of 5 and a zero mask.
    uint32_t prev_pos = 0u - 5;
    const std::size_t limit = size - 5;
    std::size_t i = 0;
    while (i <= limit) {
        uint8_t b = buffer[i];
        if (b != 0xE8 && b != 0xE9) {
            ++i;
            continue;
        }
        const uint32_t pos = static_cast<uint32_t>(i);
        const uint32_t offset = pos - prev_pos;
        prev_pos = pos;
        if (offset > 5) {
            prev_mask = 0;
        } else {
            for (uint32_t k = 0; k < offset; ++k) {
                prev_mask &= 0x77;
                prev_mask <<= 1;
            }
        }
        b = buffer[i + 4];
        if (is_target_top(b) && allowed[(prev_mask >> 1) & 7] && (prev_mask >> 1) < 0x10) {
            uint32_t src = (uint32_t{b} << 24) | (uint32_t{buffer[i + 3]} << 16) | (uint32_t{buffer[i + 2]} << 8) |
                           buffer[i + 1];
            uint32_t dest;
            for (;;) {
                // The filter stored pos + 5 plus the displacement; e.g. 0x1000 stored at position
                // 0x10 gives 0x1000 - 0x15 = 0xFEB.
                dest = src - (pos + 5);
                if (prev_mask == 0) break;
                const uint32_t n = bit_number[prev_mask >> 1];
                b = static_cast<uint8_t>(dest >> (24 - n * 8));
                if (!is_target_top(b)) break;
                src = dest ^ ((1u << (32 - n * 8)) - 1);
            }
            // Sign-extends bit 24: set gives 0xFF, clear gives 0x00.
            buffer[i + 4] = static_cast<uint8_t>(~(((dest >> 24) & 1) - 1));
            buffer[i + 3] = static_cast<uint8_t>(dest >> 16);
            buffer[i + 2] = static_cast<uint8_t>(dest >> 8);
            buffer[i + 1] = static_cast<uint8_t>(dest);
            i += 5;
            prev_mask = 0;
        } else {
            ++i;
            // Unconverted: bit 0 marks the opcode and bit 4 a 0x00/0xFF byte four on; later
            // opcodes shift them up.
            prev_mask |= 1;
            if (is_target_top(b)) prev_mask |= 0x10;
        }
    }
}

} // namespace bcj
