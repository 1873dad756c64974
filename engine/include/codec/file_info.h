#pragma once

// What a ".drp" file tells without its password: version, algorithm and hint.

#include <string>

#include "codec/format.h"

namespace codec {

// Reads and checks the header of the file at path, of any version this program reads (4096,
// the authenticated format, included). Throws err_exception: error 2 when the file cannot be
// opened or is a folder, 5 when it is not a ".drp" file, 6 for an unknown version.
format::header_info read_file_header(const std::u16string& path);

// Whether the file at path is of the authenticated format (version 4096).
bool is_strong_format_file(const std::u16string& path);

struct derived_keys;
namespace strong {
class key_cache;
}

// The name stored in the encrypted file at path, read with keys (the cipher library initialised);
// a file of the authenticated format is read with cache (holding the password), and refused as an
// unknown version without one. Throws err_exception: 2 when the file cannot be opened (or is a
// folder), 5 when it is not a ".drp" file, 6 for an unknown version, 7 for a wrong password, 8
// for an authenticated file that was changed.
std::u16string read_stored_name(const std::u16string& path, const derived_keys& keys,
                                strong::key_cache* cache = nullptr);

// "AES", "Twofish", "CAST-256", "Serpent" by identifier; identifiers outside 0 to 3 select AES.
const char16_t* algorithm_display_name(int algorithm);

} // namespace codec
