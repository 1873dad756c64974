#pragma once

// The encrypted file this program carries: the ".drp" file that starts at offset 52,224 of its
// own executable, decrypted by the engine into the executable's folder.

#include <atomic>
#include <cstddef>
#include <string>

#include "varn32cipher/safe_buffer.h"

namespace stub {

struct payload {
    std::u16string program; // this program's full path
    std::u16string folder;  // its folder, ending with a separator
    std::u16string hint;    // the password hint stored in clear (version 2048 files)
};

// Reads the header of the payload of program (empty: this executable's own file). On failure
// error receives the text to show (the engine's for a missing or unknown payload).
bool open_payload(payload& p, const std::u16string& program, std::u16string& error);

enum class outcome { decrypted, exists, wrong_password, failed };

struct extract_result {
    outcome result = outcome::failed;
    std::u16string text;        // "Decrypted <name>", or the engine's error text
    std::u16string destination; // the file written, or the one that exists already
};

using progress_fn = void (*)(int percent, void* context);

// Decrypts the payload with the password (password_units UTF-16 units in a secure buffer).
// An existing file of the stored name is replaced only with overwrite. A set stop flag ends the
// work after the current chunk and leaves nothing behind.
extract_result extract(const payload& p, const SafeBuffer& password, std::size_t password_units, bool overwrite,
                       const std::atomic<bool>* stop, progress_fn progress, void* progress_context);

} // namespace stub
