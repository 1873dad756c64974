// md5_bench: MD5 throughput of the utility library against OpenSSL on the same data in the same
// run: a file digested through get_file_md5 and through OpenSSL reading the file the same way
// (the page cache holds it for both), and one buffer in memory. Best of several repetitions.
// Prints MB/s for both and the ratio ours / OpenSSL (goal: at least 0.90).
//
// Usage: md5_bench [--size MiB] [--reps N]

#include <fcntl.h>
#include <openssl/evp.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "varn32/md5.h"
#include "varn32/strings.h"

namespace {

double seconds(const std::function<void()>& run)
{
    const auto t0 = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Best times of ours and of the reference, measured in turns so that a change of load on the
// machine falls on both alike.
std::pair<double, double> best_of(int reps, const std::function<void()>& ours, const std::function<void()>& reference)
{
    double a = 1e300, b = 1e300;
    for (int i = 0; i < reps; ++i) {
        a = std::min(a, seconds(ours));
        b = std::min(b, seconds(reference));
    }
    return {a, b};
}

std::string hex(const unsigned char* d, unsigned n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (unsigned i = 0; i < n; ++i) {
        s += digits[d[i] >> 4];
        s += digits[d[i] & 15];
    }
    return s;
}

std::string openssl_file_md5(const std::string& path, std::vector<unsigned char>& buffer)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
        EVP_DigestUpdate(ctx, buffer.data(), std::size_t(n));
    ::close(fd);
    unsigned char digest[16];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx, digest, &len);
    EVP_MD_CTX_free(ctx);
    return hex(digest, len);
}

void report(const char* what, double bytes, double ours, double reference)
{
    const double ours_mbs = bytes / ours / 1e6, ref_mbs = bytes / reference / 1e6;
    std::printf("%-8s ours %8.1f MB/s   OpenSSL %8.1f MB/s   ratio %.3f  (goal >= 0.90: %s)\n", what, ours_mbs, ref_mbs,
                ours_mbs / ref_mbs, ours_mbs / ref_mbs >= 0.90 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t mib = 256;
    int reps = 5;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
            mib = std::size_t(std::atol(argv[++i]));
        else if (!std::strcmp(argv[i], "--reps") && i + 1 < argc)
            reps = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: md5_bench [--size MiB] [--reps N]\n");
            return 2;
        }
    }
    const std::size_t size = mib << 20;
    std::vector<unsigned char> data(size);
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < size; i += 8) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        std::memcpy(&data[i], &x, std::min<std::size_t>(8, size - i));
    }

    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/md5_bench-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0 || ::write(fd, data.data(), size) != ssize_t(size)) {
        std::fprintf(stderr, "md5_bench: cannot write %s\n", path.c_str());
        return 1;
    }
    ::close(fd);
    const std::u16string wide_path = mbstr_to_wstr2(path);

    std::printf("md5_bench: %zu MiB, best of %d\n", mib, reps);
    std::u16string ours;
    std::string reference;
    std::vector<unsigned char> buffer(256 * 1024);
    // Warm the page cache once for both.
    get_file_md5(wide_path, ours);
    const auto [file_ours, file_ref] = best_of(
        reps, [&] { ours.clear(); get_file_md5(wide_path, ours); }, [&] { reference = openssl_file_md5(path, buffer); });
    ::unlink(path.c_str());
    if (wstr_to_mbstr2(ours) != reference) {
        std::fprintf(stderr, "md5_bench: digests differ: %s / %s\n", wstr_to_mbstr2(ours).c_str(), reference.c_str());
        return 1;
    }
    report("file", double(size), file_ours, file_ref);

    const auto [mem_ours, mem_ref] = best_of(
        reps, [&] { ours.clear(); get_buf_md5(data.data(), size, ours); },
        [&] {
            unsigned char digest[16];
            unsigned int len = 0;
            EVP_Digest(data.data(), size, digest, &len, EVP_md5(), nullptr);
            reference = hex(digest, len);
        });
    if (wstr_to_mbstr2(ours) != reference) {
        std::fprintf(stderr, "md5_bench: digests differ in memory\n");
        return 1;
    }
    report("memory", double(size), mem_ours, mem_ref);
    return 0;
}
