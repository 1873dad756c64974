/*
 * Reads a skin's bitmap file whole into memory and checks, from a Windows bitmap's own header,
 * that its pixel rows fit in the bytes read. The two functions share no state. The skin loader
 * calls the reader first, then runs the check on its result before any pixel is decoded.
 */
#include "bitmap_file.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "varn32/paths.h"

namespace varn32skin {

std::optional<QByteArray> read_bitmap_file(const std::u16string& path, qint64 limit)
{
    std::string native;
    if (!path_to_native(path, native))
        return std::nullopt;
    // O_NONBLOCK makes opening a FIFO that has no writer return at once, so fstat can then reject
    // it as not a regular file.
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> content;
    // The size is checked before resize, so a huge file is refused without allocating for it.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit) {
        QByteArray data;
        data.resize(qsizetype(st.st_size));
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, std::size_t(data.size() - done));
            // A read interrupted by a signal is retried. End of file or an error stops the loop
            // and keeps the bytes read so far.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        data.truncate(done);   // a file cut while it was read keeps what was there
        content = std::move(data);
    }
    ::close(fd);
    return content;
}

namespace {

std::uint32_t le32(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
    return std::uint16_t(p[0] | p[1] << 8);
}

} // namespace

bool bitmap_data_complete(const QByteArray& data)
{
    // BITMAPFILEHEADER (14 bytes) then an info header of at least BITMAPCOREHEADER's 12.
    if (data.size() < 2 || data[0] != 'B' || data[1] != 'M')
        return true;
    if (data.size() < 26)
        return false;
    // The pixel data's offset sits at byte 10, and the info header's size at 14, right after the
    // 14-byte file header.
    const std::uint64_t offset = le32(data, 10);
    const std::uint32_t info_size = le32(data, 14);
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0;
    if (info_size == 12) {   // OS/2 core header: 16-bit sizes, never compressed
        width = le16(data, 18);
        // The core header's height is a signed 16-bit value; a negative height marks top-down
        // rows, so only its magnitude counts.
        height = std::int16_t(le16(data, 20));
        bits = le16(data, 24);
    } else {
        if (data.size() < 34)
            return false;
        width = std::int32_t(le32(data, 18));
        height = std::int32_t(le32(data, 22));
        bits = le16(data, 28);
        compression = le32(data, 30);
    }
    // Plain rows (BI_RGB, BI_BITFIELDS, BI_ALPHABITFIELDS) have a length the header fixes.
    if (compression != 0 && compression != 3 && compression != 6)
        return true;
    if (width <= 0 || bits == 0)
        return true;   // left to the decoder, which refuses it
    // Rows are padded to 4 bytes. Example: width 10 at 24 bits gives (240 + 31) / 32 = 8 words, so
    // 32 bytes per row.
    const std::uint64_t stride = ((std::uint64_t(width) * bits + 31) / 32) * 4;
    const std::uint64_t rows = std::uint64_t(height < 0 ? -height : height);
    return offset + stride * rows <= std::uint64_t(data.size());
}

} // namespace varn32skin
