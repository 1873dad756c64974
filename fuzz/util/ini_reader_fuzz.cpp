// libFuzzer target for the settings-file reader behind get_ini, on files of any bytes.
//
// Input: one byte n, n bytes of a section name, one byte m, m bytes of a key name (both UTF-8,
// up to 15 bytes), then the file. The names are looked up besides the program's own, so the
// fuzzer can line up a name with a section or key that the file holds.

#include <cstdint>
#include <string>

#include "fuzz_scratch.h"
#include "varn32/ini.h"
#include "varn32/strings.h"

namespace {

std::u16string take_name(const std::uint8_t*& data, std::size_t& size)
{
    if (size == 0)
        return {};
    const std::size_t length = std::min<std::size_t>(data[0] % 16, size - 1);
    const std::string bytes(reinterpret_cast<const char*>(data + 1), length);
    data += 1 + length;
    size -= 1 + length;
    return mbstr_to_wstr2(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::u16string section = take_name(data, size);
    const std::u16string key = take_name(data, size);
    static const std::filesystem::path file = fuzz_scratch::folder() / "settings.ini";
    fuzz_scratch::write_file(file, data, size);
    static const std::u16string path = mbstr_to_wstr2(file.string());

    // The file reader once and the reader of text in memory once, which must agree; the other
    // names through one parse of the text, as a reader of a whole list looks them up (reading or
    // parsing the text nine times would only measure the same parser again).
    std::u16string value;
    std::u16string from_text;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    get_ini(path, section, key, value, u"default");
    get_ini_text(text, section, key, from_text, u"default");
    if (value != from_text)
        __builtin_trap();
    const ini_text_reader parsed(text);
    for (const std::u16string_view s : {std::u16string_view(section), std::u16string_view(u"Quenderlock"),
                                        std::u16string_view(u"Header")})
        for (const std::u16string_view k : {std::u16string_view(key), std::u16string_view(u"FileVersion"),
                                            std::u16string_view(u"SkinName")}) {
            parsed.get(s, k, value, u"default");
            // Every value reaches the program cut to its limit.
            if (value.size() > 1023)
                __builtin_trap();
        }
    return 0;
}
