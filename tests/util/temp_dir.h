/*
 * Wraps a scratch_folder for the tests, giving its path as UTF-8 and UTF-16 text along with
 * helpers that write, read or make entries named relative to it.
 */
#pragma once

#include <filesystem>
#include <string>

#include "scratch_folder.h"
#include "varn32/strings.h"

// A scratch folder with the string and UTF-16 paths the utility functions take.
class temp_dir {
public:
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    std::u16string wide() const { return mbstr_to_wstr2(path_); }
    std::u16string wide(const std::string& name) const { return mbstr_to_wstr2(*this / name); }

    void write(const std::string& name, const std::string& content) const { write_text(*this / name, content); }
    std::string read(const std::string& name) const { return read_text(*this / name); }
    void mkdir(const std::string& name) const { std::filesystem::create_directories(*this / name); }

private:
    scratch_folder folder_;
    // Initialised from folder_, which is declared first and so is constructed first; swapping the
    // two members would read a folder not yet constructed.
    std::string path_ = folder_.path().string();
};

// The short form the tests use to turn UTF-8 literals into the UTF-16 text the library takes.
inline std::u16string w(const std::string& utf8)
{
    return mbstr_to_wstr2(utf8);
}
