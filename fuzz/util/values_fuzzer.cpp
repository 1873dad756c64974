// Fuzz target for the readers of outside text: settings files (get_ini, and set_ini followed by
// a read-back that must return what was written), the value readers and splitters, and drop
// blocks and URI lists. The first byte picks the reader; the rest is its input.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "varn32/drop_items.h"
#include "varn32/ini.h"
#include "varn32/strings.h"
#include "varn32/values.h"

namespace {

std::u16string as_utf16(const std::uint8_t* data, std::size_t size)
{
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    return text;
}

const std::string& scratch_file()
{
    static const std::string path = [] {
        // Memory-backed when possible: every write is synced to disk.
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (tmp && *tmp ? tmp : "/tmp");
        std::string p = dir + "/varn32-fuzz-XXXXXX";
        const int fd = ::mkstemp(p.data());
        if (fd >= 0)
            ::close(fd);
        return p;
    }();
    static const bool removed_at_exit = [] {
        std::atexit([] { ::unlink(scratch_file().c_str()); });
        return true;
    }();
    (void)removed_at_exit;
    return path;
}

void write_file(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// A name or value made of safe characters from a few input bytes.
std::u16string token(const std::uint8_t* data, std::size_t size, std::size_t from, std::size_t length)
{
    static const char16_t alphabet[] = u"abcXYZ019_.-é";
    std::u16string t;
    for (std::size_t i = 0; i < length && from + i < size; ++i)
        t.push_back(alphabet[data[from + i] % 13]);
    return t.empty() ? u"k" : t;
}

void fuzz_ini(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = scratch_file();
    write_file(path, data, size);
    const std::u16string file = mbstr_to_wstr2(path);
    // The file read once by get_ini and once whole; the other names through one parse of it.
    std::u16string value;
    get_ini(file, u"Quenderlock", u"Pos", value, u"default");
    const ini_text_reader parsed(read_ini_text(file).value_or(std::string()));
    for (const char16_t* section : {u"Quenderlock", u"a", u""})
        for (const char16_t* key : {u"Pos", u"a", u""})
            parsed.get(section, key, value, u"default");

    // Whatever the file held, a written value reads back unchanged.
    const std::u16string section = token(data, size, 0, 3), key = token(data, size, 3, 3);
    const std::u16string written = token(data, size, 6, 8);
    if (set_ini(file, section, key, written)) {
        std::u16string back;
        get_ini(file, section, key, back, nullptr);
        if (back != written)
            __builtin_trap();
    }
}

void fuzz_values(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text = as_utf16(data, size);
    try { rgb_from_str(text); } catch (const parse_error&) {}
    try { pt_from_str(text); } catch (const parse_error&) {}
    try { size_from_str(text); } catch (const parse_error&) {}
    try { rect_from_str(text); } catch (const parse_error&) {}
    try { font_spec_from_str(text); } catch (const parse_error&) {}
    try { boolean_from_str(text); } catch (const parse_error&) {}
    string_list list;
    try { strvect_from_str(list, text, u",;"); } catch (const parse_error&) {}
    parse_str_to_items(text, list, u";");
    _ttof(text);
    std::string narrow;
    wstr_to_mbstr(text, narrow);
    mbstr_to_wstr2(std::string(reinterpret_cast<const char*>(data), size));
    if (text.size() >= 2) {
        // Search text from the front, replacement from the next characters, no longer than it.
        const std::u16string search = text.substr(0, 1 + text[0] % 3);
        const std::u16string replacement = text.substr(search.size(), text[1] % (search.size() + 1));
        find_and_replace(text, search, replacement);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    ++data;
    --size;
    switch (mode % 4) {
    case 0:
        fuzz_ini(data, size);
        break;
    case 1:
        fuzz_values(data, size);
        break;
    case 2: {
        drop_block block(data, data + size);
        string_list list;
        parse_drop_items(std::move(block), list);
        break;
    }
    default: {
        string_list list;
        parse_drop_items(std::string_view(reinterpret_cast<const char*>(data), size), list);
        break;
    }
    }
    return 0;
}
