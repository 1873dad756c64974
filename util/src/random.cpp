// Random strings, numbers and GUIDs from the kernel's random source (random_source.h), never from
// a clock-seeded generator: random_string makes passwords.
#include "varn32/random.h"

#include <algorithm>
#include <cstdint>

#include "random_source.h"
#include "varn32cipher/safe_buffer.h"

namespace {

using varn32::detail::random_bytes;

// Uniform below bound (> 0), without the bias of a plain remainder.
bool uniform_below(std::uint64_t bound, std::uint64_t& value)
{
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % bound + 1) % bound;
    for (;;) {
        std::uint64_t r;
        if (!random_bytes(&r, sizeof r))
            return false;
        if (r <= limit) {
            value = r % bound;
            return true;
        }
    }
}

} // namespace

std::u16string random_string(int length)
{
    if (length <= 0)
        return {};
    if (length > 32)
        length = 32;
    static constexpr char16_t digits[] = u"0123456789abcdef";
    std::uint8_t bytes[16];
    std::u16string text;
    if (!random_bytes(bytes, sizeof bytes))
        return text;
    text.reserve(std::size_t(length));
    for (int i = 0; i < length; ++i)
        text.push_back(digits[(bytes[i / 2] >> (i % 2 ? 0 : 4)) & 15]);
    secure_wipe(bytes, sizeof bytes);
    return text;
}

int randomize_int(int low, int high)
{
    if (high <= 0 || high < low)
        return low;
    // The old rule was low + (r mod high), drawn again until it is not above high. Its accepted
    // draws are exactly r mod high in 0 .. min(high - 1, high - low), each equally likely.
    const std::int64_t span = std::min<std::int64_t>(high, std::int64_t(high) - low + 1);
    std::uint64_t r = 0;
    if (!uniform_below(std::uint64_t(span), r))
        return low;
    return static_cast<int>(low + std::int64_t(r));
}

bool gen_guid(char16_t* buffer, std::size_t capacity)
{
    if (!buffer || capacity < 39)
        return false;
    std::uint8_t b[16];
    if (!random_bytes(b, sizeof b))
        return false;
    b[6] = std::uint8_t((b[6] & 0x0F) | 0x40);   // version 4: random
    b[8] = std::uint8_t((b[8] & 0x3F) | 0x80);   // RFC 4122 variant
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::size_t pos = 0;
    buffer[pos++] = u'{';
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            buffer[pos++] = u'-';
        buffer[pos++] = digits[b[i] >> 4];
        buffer[pos++] = digits[b[i] & 15];
    }
    buffer[pos++] = u'}';
    buffer[pos] = 0;
    return true;
}
