// MD5 as published in RFC 1321. The block function is fully unrolled; MD5 is one long chain of
// dependent additions, so the round functions are written to give the processor the most
// independent work per step (G as two disjoint terms added, the message word and constant added
// before the chain value is ready).
#include "varn32/md5.h"

#include <algorithm>
#include <cstring>

#include "varn32cipher/safe_buffer.h"

namespace {

// Message words are little-endian; memcpy allows unaligned input, and big-endian hosts swap the
// bytes.
inline std::uint32_t load_le32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}

// Callers pass shifts from 4 to 23, so neither shift count reaches 32.
inline std::uint32_t rotl(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Chooses y where x has a 1 bit and z where it has a 0 bit, using one operation fewer than (x & y)
// | (~x & z).
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_STEP_F(a, b, c, d, k, s, t)                       \
    a += (k) + (t) + MD5_F(b, c, d);                          \
    a = rotl(a, s) + (b)
// The two terms take b where d is set and c where d is clear; their bits never overlap, so adding
// them equals OR-ing them and neither waits on the other.
#define MD5_STEP_G(a, b, c, d, k, s, t)                       \
    a += (k) + (t) + ((d) & (b)) + (~(d) & (c));             \
    a = rotl(a, s) + (b)
#define MD5_STEP_H(a, b, c, d, k, s, t)                       \
    a += (k) + (t) + ((b) ^ (c) ^ (d));                       \
    a = rotl(a, s) + (b)
#define MD5_STEP_I(a, b, c, d, k, s, t)                       \
    a += (k) + (t) + ((c) ^ ((b) | ~(d)));                    \
    a = rotl(a, s) + (b)

// The working values stay local across all blocks and are stored back into state once at the end.
void md5_blocks(std::uint32_t state[4], const std::uint8_t* p, std::size_t blocks)
{
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t x[16];
    for (; blocks; --blocks, p += 64) {
        for (int i = 0; i < 16; ++i)
            x[i] = load_le32(p + 4 * i);
        // Kept for the feed-forward addition after the 64 steps.
        const std::uint32_t aa = a, bb = b, cc = c, dd = d;

        MD5_STEP_F(a, b, c, d, x[0], 7, 0xd76aa478);
        MD5_STEP_F(d, a, b, c, x[1], 12, 0xe8c7b756);
        MD5_STEP_F(c, d, a, b, x[2], 17, 0x242070db);
        MD5_STEP_F(b, c, d, a, x[3], 22, 0xc1bdceee);
        MD5_STEP_F(a, b, c, d, x[4], 7, 0xf57c0faf);
        MD5_STEP_F(d, a, b, c, x[5], 12, 0x4787c62a);
        MD5_STEP_F(c, d, a, b, x[6], 17, 0xa8304613);
        MD5_STEP_F(b, c, d, a, x[7], 22, 0xfd469501);
        MD5_STEP_F(a, b, c, d, x[8], 7, 0x698098d8);
        MD5_STEP_F(d, a, b, c, x[9], 12, 0x8b44f7af);
        MD5_STEP_F(c, d, a, b, x[10], 17, 0xffff5bb1);
        MD5_STEP_F(b, c, d, a, x[11], 22, 0x895cd7be);
        MD5_STEP_F(a, b, c, d, x[12], 7, 0x6b901122);
        MD5_STEP_F(d, a, b, c, x[13], 12, 0xfd987193);
        MD5_STEP_F(c, d, a, b, x[14], 17, 0xa679438e);
        MD5_STEP_F(b, c, d, a, x[15], 22, 0x49b40821);

        // Round two reads words at (1 + 5i) mod 16: 1, 6, 11, 0, ...
        MD5_STEP_G(a, b, c, d, x[1], 5, 0xf61e2562);
        MD5_STEP_G(d, a, b, c, x[6], 9, 0xc040b340);
        MD5_STEP_G(c, d, a, b, x[11], 14, 0x265e5a51);
        MD5_STEP_G(b, c, d, a, x[0], 20, 0xe9b6c7aa);
        MD5_STEP_G(a, b, c, d, x[5], 5, 0xd62f105d);
        MD5_STEP_G(d, a, b, c, x[10], 9, 0x02441453);
        MD5_STEP_G(c, d, a, b, x[15], 14, 0xd8a1e681);
        MD5_STEP_G(b, c, d, a, x[4], 20, 0xe7d3fbc8);
        MD5_STEP_G(a, b, c, d, x[9], 5, 0x21e1cde6);
        MD5_STEP_G(d, a, b, c, x[14], 9, 0xc33707d6);
        MD5_STEP_G(c, d, a, b, x[3], 14, 0xf4d50d87);
        MD5_STEP_G(b, c, d, a, x[8], 20, 0x455a14ed);
        MD5_STEP_G(a, b, c, d, x[13], 5, 0xa9e3e905);
        MD5_STEP_G(d, a, b, c, x[2], 9, 0xfcefa3f8);
        MD5_STEP_G(c, d, a, b, x[7], 14, 0x676f02d9);
        MD5_STEP_G(b, c, d, a, x[12], 20, 0x8d2a4c8a);

        // Round three reads words at (5 + 3i) mod 16: 5, 8, 11, 14, 1, ...
        MD5_STEP_H(a, b, c, d, x[5], 4, 0xfffa3942);
        MD5_STEP_H(d, a, b, c, x[8], 11, 0x8771f681);
        MD5_STEP_H(c, d, a, b, x[11], 16, 0x6d9d6122);
        MD5_STEP_H(b, c, d, a, x[14], 23, 0xfde5380c);
        MD5_STEP_H(a, b, c, d, x[1], 4, 0xa4beea44);
        MD5_STEP_H(d, a, b, c, x[4], 11, 0x4bdecfa9);
        MD5_STEP_H(c, d, a, b, x[7], 16, 0xf6bb4b60);
        MD5_STEP_H(b, c, d, a, x[10], 23, 0xbebfbc70);
        MD5_STEP_H(a, b, c, d, x[13], 4, 0x289b7ec6);
        MD5_STEP_H(d, a, b, c, x[0], 11, 0xeaa127fa);
        MD5_STEP_H(c, d, a, b, x[3], 16, 0xd4ef3085);
        MD5_STEP_H(b, c, d, a, x[6], 23, 0x04881d05);
        MD5_STEP_H(a, b, c, d, x[9], 4, 0xd9d4d039);
        MD5_STEP_H(d, a, b, c, x[12], 11, 0xe6db99e5);
        MD5_STEP_H(c, d, a, b, x[15], 16, 0x1fa27cf8);
        MD5_STEP_H(b, c, d, a, x[2], 23, 0xc4ac5665);

        // Round four reads words at 7i mod 16: 0, 7, 14, 5, ...
        MD5_STEP_I(a, b, c, d, x[0], 6, 0xf4292244);
        MD5_STEP_I(d, a, b, c, x[7], 10, 0x432aff97);
        MD5_STEP_I(c, d, a, b, x[14], 15, 0xab9423a7);
        MD5_STEP_I(b, c, d, a, x[5], 21, 0xfc93a039);
        MD5_STEP_I(a, b, c, d, x[12], 6, 0x655b59c3);
        MD5_STEP_I(d, a, b, c, x[3], 10, 0x8f0ccc92);
        MD5_STEP_I(c, d, a, b, x[10], 15, 0xffeff47d);
        MD5_STEP_I(b, c, d, a, x[1], 21, 0x85845dd1);
        MD5_STEP_I(a, b, c, d, x[8], 6, 0x6fa87e4f);
        MD5_STEP_I(d, a, b, c, x[15], 10, 0xfe2ce6e0);
        MD5_STEP_I(c, d, a, b, x[6], 15, 0xa3014314);
        MD5_STEP_I(b, c, d, a, x[13], 21, 0x4e0811a1);
        MD5_STEP_I(a, b, c, d, x[4], 6, 0xf7537e82);
        MD5_STEP_I(d, a, b, c, x[11], 10, 0xbd3af235);
        MD5_STEP_I(c, d, a, b, x[2], 15, 0x2ad7d2bb);
        MD5_STEP_I(b, c, d, a, x[9], 21, 0xeb86d391);

        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
    // The message words may be a password's.
    secure_wipe(x, sizeof x);
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

} // namespace

// Starts a new message. The order is reset, any number of update calls, then finish, which resets
// again so the context can be reused.
void md5_context::reset()
{
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    length_ = 0;
    block_used_ = 0;
}

// Bytes first top up a partly filled block_, whole blocks are then hashed straight from the
// caller's memory, and the remainder is buffered. Example: with 60 bytes buffered and length 100,
// 4 bytes complete the buffered block, 64 are hashed directly, and 32 are kept.
void md5_context::update(const void* data, std::size_t length)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    length_ += length;
    if (block_used_) {
        const std::size_t take = std::min<std::size_t>(64 - block_used_, length);
        std::memcpy(block_ + block_used_, p, take);
        block_used_ += take;
        p += take;
        length -= take;
        // A block that is still not full waits for more data, so block_used_ stays below 64
        // between calls.
        if (block_used_ < 64)
            return;
        md5_blocks(state_, block_, 1);
        block_used_ = 0;
    }
    if (length >= 64) {
        md5_blocks(state_, p, length / 64);
        p += length & ~std::size_t(63);
        length &= 63;
    }
    if (length) {
        std::memcpy(block_, p, length);
        block_used_ = length;
    }
}

void md5_context::finish(std::uint8_t digest[16])
{
    // length_ counts bytes; times 8 gives bits, wrapping modulo 2^64.
    const std::uint64_t bits = length_ * 8;
    block_[block_used_++] = 0x80;
    // The 64-bit length needs bytes 56 to 63. With 55 bytes buffered, the 0x80 brings the count to
    // 56 and the length still fits. With 56 or more, the padded block is hashed first and the
    // length goes into a fresh zeroed block.
    if (block_used_ > 56) {
        std::memset(block_ + block_used_, 0, 64 - block_used_);
        md5_blocks(state_, block_, 1);
        block_used_ = 0;
    }
    std::memset(block_ + block_used_, 0, 56 - block_used_);
    for (int i = 0; i < 8; ++i)
        block_[56 + i] = std::uint8_t(bits >> (8 * i));
    md5_blocks(state_, block_, 1);
    // Each state word is emitted low byte first.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = std::uint8_t(state_[i] >> (8 * j));
    // Wiping before reset leaves no state derived from the message.
    wipe();
    reset();
}

void md5_context::wipe()
{
    // State and buffer may derive from a password, so they are wiped rather than just overwritten
    // by reset.
    secure_wipe(state_, sizeof state_);
    secure_wipe(block_, sizeof block_);
    length_ = 0;
    block_used_ = 0;
}
