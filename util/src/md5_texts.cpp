// MD5 digests of files, buffers and secure buffers as 32 lower-case hexadecimal digits.
#include "varn32/md5.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <new>
#include <vector>

#include "unicode.h"

namespace {

constexpr char16_t hex_digits[] = u"0123456789abcdef";

void append_hex(const std::uint8_t digest[16], std::u16string& text)
{
    char16_t hex[32];
    for (int i = 0; i < 16; ++i) {
        hex[2 * i] = hex_digits[digest[i] >> 4];
        hex[2 * i + 1] = hex_digits[digest[i] & 15];
    }
    text.append(hex, 32);
}

// The MD5 state and digest of get_buf_md5_sb, kept together in one secure buffer.
struct secure_md5 {
    md5_context context;
    std::uint8_t digest[16];
};

} // namespace

bool get_file_md5(std::u16string path, std::u16string& text)
{
    const auto bytes = varn32::detail::fs_path(path);
    if (!bytes)
        return false;
    const int fd = ::open(bytes->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Large reads: the digest does not depend on how the bytes are fed.
    std::vector<std::uint8_t> buffer(256 * 1024);
    md5_context md5;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;   // a digest of part of the file would be a wrong answer
            break;
        }
        if (n == 0)
            break;
        md5.update(buffer.data(), std::size_t(n));
    }
    ::close(fd);
    if (!ok)
        return false;
    std::uint8_t digest[16];
    md5.finish(digest);
    append_hex(digest, text);
    return true;
}

void get_buf_md5(const void* data, std::size_t length, std::u16string& text)
{
    md5_context md5;
    md5.update(data, length);
    std::uint8_t digest[16];
    md5.finish(digest);
    append_hex(digest, text);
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
