#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "varn32/strings.h"

// A fresh folder under the test's temporary directory, removed with everything in it.
class temp_dir {
public:
    temp_dir()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/varn32-test-XXXXXX";
        path_ = ::mkdtemp(pattern.data());
    }
    ~temp_dir()
    {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    std::u16string wide() const { return mbstr_to_wstr2(path_); }
    std::u16string wide(const std::string& name) const { return mbstr_to_wstr2(*this / name); }

    void write(const std::string& name, const std::string& content) const
    {
        std::ofstream(*this / name, std::ios::binary) << content;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(*this / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void mkdir(const std::string& name) const { std::filesystem::create_directories(*this / name); }

private:
    std::string path_;
};

inline std::u16string w(const std::string& utf8)
{
    return mbstr_to_wstr2(utf8);
}
