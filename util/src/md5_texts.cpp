// MD5 digests of buffers and secure buffers as 32 lower-case hexadecimal digits (files: md5_file.cpp).
#include "varn32/md5.h"

#include <new>

#include "md5_hex.h"

namespace {

constexpr char16_t hex_digits[] = u"0123456789abcdef";

// The MD5 state and digest of get_buf_md5_sb, kept together in one secure buffer.
struct secure_md5 {
    md5_context context;
    std::uint8_t digest[16];
};

} // namespace

void varn32::detail::append_md5_hex(const std::uint8_t digest[16], std::u16string& text)
{
    char16_t hex[32];
    for (int i = 0; i < 16; ++i) {
        hex[2 * i] = hex_digits[digest[i] >> 4];
        hex[2 * i + 1] = hex_digits[digest[i] & 15];
    }
    text.append(hex, 32);
}

void get_buf_md5(const void* data, std::size_t length, std::u16string& text)
{
    md5_context md5;
    md5.update(data, length);
    std::uint8_t digest[16];
    md5.finish(digest);
    varn32::detail::append_md5_hex(digest, text);
    secure_wipe(digest, sizeof digest);
}

bool get_buf_md5_sb(const SafeBuffer& input, std::uint32_t length, SafeBuffer& output)
{
    if (length > input.size() || (length && !input.data()) || !output.data())
        return false;
    // The text already there: zero-terminated UTF-16 in the output's data.
    auto* out = reinterpret_cast<char16_t*>(output.data());
    const std::size_t capacity = output.size() / sizeof(char16_t);
    std::size_t used = 0;
    while (used < capacity && out[used])
        ++used;
    if (used + 32 + 1 > capacity)
        return false;

    SafeBuffer work;
    if (!work.Allocate(sizeof(secure_md5)))
        return false;
    auto* md5 = new (work.data()) secure_md5;
    md5->context.update(input.data(), length);
    md5->context.finish(md5->digest);
    for (int i = 0; i < 16; ++i) {
        out[used++] = hex_digits[md5->digest[i] >> 4];
        out[used++] = hex_digits[md5->digest[i] & 15];
    }
    out[used] = 0;
    md5->~secure_md5();
    work.Release();   // wipes the digest
    return true;
}
