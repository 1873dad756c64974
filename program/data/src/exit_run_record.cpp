/*
 * Keeps the encrypt-on-exit run record as a small binary file: the end kind as "shutdown" or
 * "logoff", then each folder's native path bytes, with every entry ended by a zero byte. Writing
 * replaces the file whole. Taking reads it, deletes it at once and then parses it, so only one
 * start sees a record.
 */
#include "program/exit_run_record.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "varn32/paths.h"

namespace {

// One entry per line would break on a name with a line break: entries end with a zero byte,
// which no name holds.
constexpr char separator = '\0';

} // namespace

std::u16string exit_run_record_path(const std::u16string& list_file)
{
    return extract_path_from_filename(list_file) + u"exitrun.dat";
}

bool write_exit_run_record(const std::u16string& path, const exit_run_record& record)
{
    std::string native;
    if (!path_to_native(path, native))
        return false;
    std::string content = record.end == session_end_kind::shut_down ? "shutdown" : "logoff";
    content += separator;
    for (const std::u16string& folder : record.folders) {
        std::string bytes;
        if (path_to_native(folder, bytes))
            content += bytes + separator;
    }
    std::ofstream out(native, std::ios::binary | std::ios::trunc);
    out << content;
    out.flush();
    // False when the stream could not be opened or written.
    return bool(out);
}

void remove_exit_run_record(const std::u16string& path)
{
    std::string native;
    if (path_to_native(path, native))
        std::remove(native.c_str());
}

std::optional<exit_run_record> take_exit_run_record(const std::u16string& path)
{
    std::string native;
    if (!path_to_native(path, native))
        return std::nullopt;
    std::ifstream in(native, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string content{std::istreambuf_iterator<char>(in), {}};
    in.close();
    std::remove(native.c_str());
    exit_run_record record;
    std::size_t start = 0;
    // Bytes after the last zero byte are ignored, and an empty file gives the default record: log
    // off, no folders.
    for (std::size_t end; (end = content.find(separator, start)) != std::string::npos; start = end + 1) {
        const std::string entry = content.substr(start, end - start);
        if (start == 0)
            record.end = entry == "shutdown" ? session_end_kind::shut_down : session_end_kind::log_off;
        else
            record.folders.push_back(path_from_native(entry));
    }
    return record;
}
