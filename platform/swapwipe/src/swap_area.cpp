/*
 * Recognises, measures and wipes a Linux swap area through a descriptor that is already open.
 * read_swap_signature finds the page size by looking for the magic at the end of each candidate
 * first page, then copies the header fields. page_count_matches and wipe_swap_area measure the
 * area and divide by that page size, so the signature must be read first. The wipe writes zeros
 * from the second page to the end and then fsyncs.
 */
#include "swap_area.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The header's fields after the 1024 boot bytes.
constexpr std::size_t version_at = 1024, last_page_at = 1028, uuid_at = 1036, label_at = 1052;
constexpr char magic[] = "SWAPSPACE2";
// The magic is compared without its terminator.
constexpr std::size_t magic_size = 10;

bool read_all(int fd, void* data, std::size_t size, off_t offset) {
    auto* bytes = static_cast<char*>(data);
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pread(fd, bytes + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 (end of file) ends the loop with false instead of retrying forever.
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

bool write_all(int fd, const void* data, std::size_t size, off_t offset) {
    const auto* bytes = static_cast<const char*>(data);
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

bool area_size(int fd, std::uint64_t& size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    // st_size does not give a block device's size, so the kernel is asked for its byte count.
    if (S_ISBLK(st.st_mode)) return ::ioctl(fd, BLKGETSIZE64, &size) == 0;
    size = std::uint64_t(st.st_size);
    return S_ISREG(st.st_mode);
}

} // namespace

bool read_swap_signature(int fd, swap_signature& signature) {
    // Sizes are tried in rising order, and the first one whose last 10 bytes hold the magic is
    // taken.
    for (unsigned page : {4096u, 8192u, 16384u, 65536u}) {
        std::vector<unsigned char> first(page);
        // An area shorter than the next candidate page fails as a whole, even after smaller sizes
        // were ruled out.
        if (!read_all(fd, first.data(), page, 0)) return false;
        if (std::memcmp(first.data() + page - magic_size, magic, magic_size) != 0) continue;
        std::uint32_t version = 0;
        std::memcpy(&version, first.data() + version_at, 4);
        // Any other version is refused at once, without trying larger page sizes.
        if (version != 1) return false;
        signature.page_size = page;
        std::memcpy(&signature.last_page, first.data() + last_page_at, 4);
        std::memcpy(signature.uuid, first.data() + uuid_at, 16);
        std::memcpy(signature.label, first.data() + label_at, 16);
        return true;
    }
    return false;
}

bool page_count_matches(int fd, const swap_signature& signature) {
    std::uint64_t size = 0;
    if (signature.page_size == 0 || !area_size(fd, size)) return false;
    const std::uint64_t pages = size / signature.page_size;
    // last_page is the index of the last page: 8 pages of 4096 bytes (32768 bytes) carry last_page
    // 7. The +1 is done in 64 bits, so it cannot wrap.
    return pages >= 2 && std::uint64_t(signature.last_page) + 1 == pages;
}

std::string wipe_swap_area(int fd, const swap_signature& signature) {
    std::uint64_t size = 0;
    if (!area_size(fd, size)) return "cannot tell the size of the area";
    // A header page and at least one page after it are needed: with 4096-byte pages, at least 8192
    // bytes.
    if (size / signature.page_size < 2) return "the area is too small";

    // Every byte after the header page, the tail of a last partial page included.
    const std::vector<char> zeros(1 << 20, 0);
    for (std::uint64_t done = signature.page_size; done < size;) {
        // At most 1 MiB per write: 3 MiB plus 100 bytes after the header are written as three full
        // chunks and one of 100 bytes.
        const std::size_t chunk = std::size_t(std::min<std::uint64_t>(size - done, zeros.size()));
        if (!write_all(fd, zeros.data(), chunk, off_t(done))) return std::string("writing zeros: ") + std::strerror(errno);
        done += chunk;
    }
    // Without fsync the zeros could still be in the page cache when the machine powers off.
    if (::fsync(fd) != 0) return std::string("flushing: ") + std::strerror(errno);
    return {};
}
