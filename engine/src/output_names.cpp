// Output names: the ".drp" name of a plain file, obfuscated names, and which paths count as
// encrypted.

#include <array>

#include "codec/file_item.h"
#include "varn32/paths.h"
#include "varn32/random.h"
#include "varn32/strings.h"

namespace codec {

std::u16string obfuscated_name() {
    const int length = randomize_int(6, 24);
    std::array<char16_t, 39> guid{};
    // Takes the GUID text without braces or hyphens, up to its terminating zero, then cuts it to
    // the random length and lowercases it. The name is empty when gen_guid fails.
    if (!gen_guid(guid.data(), guid.size())) return {};
    std::u16string digits;
    for (const char16_t c : guid) {
        if (c == 0) break;
        if (c != u'{' && c != u'}' && c != u'-') digits.push_back(c);
    }
    if (digits.size() > static_cast<std::size_t>(length)) digits.resize(static_cast<std::size_t>(length));
    return to_lower_copy(digits);
}

std::u16string encrypted_destination(const std::u16string& path, const std::u16string& output_folder,
                                     const std::u16string* name_override) {
    std::u16string result = extract_path_from_filename(path);
    result += name_override ? *name_override : extract_filename_from_path(path);
    const std::size_t slash = result.rfind(u'/');
    const std::size_t dot = result.rfind(u'.');
    // The extension is cut only when the last dot lies after the last '/': "/a/x.txt" becomes
    // "/a/x.drp", and "/a.b/x" becomes "/a.b/x.drp".
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) result.resize(dot);
    result += u".drp";
    // output_folder is put directly before the new leaf, with nothing added between them.
    if (!output_folder.empty()) result = output_folder + extract_filename_from_path(result);
    return result;
}

bool is_encrypted_path(const std::u16string& path) {
    // A case-insensitive substring test: ".DRP" anywhere in the path counts, including in a folder
    // name.
    return to_lower_copy(path).find(u".drp") != std::u16string::npos;
}

} // namespace codec
