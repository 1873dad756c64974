// MD5 digest of a file's bytes as 32 lower-case hexadecimal digits.
#include "varn32/md5.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "md5_hex.h"
#include "unicode.h"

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
    varn32::detail::append_md5_hex(digest, text);
    return true;
}
