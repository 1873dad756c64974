#pragma once

// A scratch folder of the fuzz run's own (in memory where /dev/shm allows it), removed when the
// run ends, and a file writer for the targets that read files.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzz_scratch {

inline const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (tmp && *tmp ? tmp : "/tmp");
        std::string pattern = base + "/ql-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        return std::filesystem::path(made ? made : base);
    }();
    static const bool removed_at_exit = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder(), ignored);
        });
        return true;
    }();
    (void)removed_at_exit;
    return path;
}

inline void write_file(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace fuzz_scratch
