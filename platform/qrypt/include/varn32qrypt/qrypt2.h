#pragma once

#include <cstdint>
#include <string>

#include "varn32cipher/safe_buffer.h"

// qrypt2 protects a small data file of the program (the encrypt-folders list, which holds real
// passwords) with authenticated encryption under a key that belongs to the user and is kept
// outside the file. qrypt2 itself works in place and toggles: a plain file becomes a protected
// one, a protected one becomes plain again. The program itself writes its list from memory
// (qrypt_write) and reads it into memory (qrypt_read), so the list is never on disk in clear.
//
// Protected file layout (all of it, nothing else in the file):
//
//   offset  size  field
//   0       8     magic "\x89QRYPT2\n" (0x89 never starts UTF-8 text, so no settings file does)
//   8       12    nonce, fresh from the kernel's random source on every protection
//   20      n     the plain bytes encrypted with AES-256-GCM
//   20+n    16    GCM tag
//
// Associated data (authenticated, not stored): the magic, the owner's uid as 4 bytes little
// endian, then the purpose text. The default purpose is "Quenderlock qrypt2/" followed by the
// file's name, so a protected file only opens under its own name, for its own user, with that
// user's key.
//
// The key: 32 bytes from the kernel's random source in the file "qrypt2.key" beside the data
// file, created on first use with mode 0600. A key file that is not a regular file of exactly 32
// bytes, owned by the user and closed to group and others, is refused.

namespace varn32qrypt {

enum class qrypt_outcome {
    scrambled, // the file was plain and is now protected
    restored,  // the file was protected, it opened under this key and binding, and is now plain
    rejected,  // the file looks protected but does not open here (tampered, other user or key,
               // renamed, truncated); it is left exactly as it was
    failed,    // the file or the key could not be read or written; the file is left as it was
};

// What a protected file is bound to.
struct qrypt_binding {
    std::string key_file; // UTF-8 path of the key file
    std::string purpose;  // text bound into the associated data
    uint32_t owner_uid = 0;
};

// The binding qrypt2 uses for a path: key file beside it, purpose from its name, current user.
qrypt_binding default_binding(const std::string& path);

// Toggles the file at path (UTF-8) between plain and protected under the given binding.
qrypt_outcome qrypt_apply(const std::string& path, const qrypt_binding& binding);

// Protects plain bytes held in memory into the file at path, which is replaced whole once the
// protected bytes are written (scrambled), or left as it was (failed). Writers use this, so the
// plain text never reaches the disk.
qrypt_outcome qrypt_write(const std::string& path, const qrypt_binding& binding, const uint8_t* plain, uint32_t size);

// Opens a protected file into secure memory without writing anything: plain receives the plain
// bytes (size of them) when the outcome is restored. A file that is not protected is rejected.
// Readers use this, so an interrupted read never leaves the plain text on disk.
qrypt_outcome qrypt_read(const std::string& path, const qrypt_binding& binding, SafeBuffer& plain, uint32_t& size);

// Largest file qrypt2 handles; the program's data files are a few kilobytes.
inline constexpr uint32_t max_file_size = 16u << 20;

} // namespace varn32qrypt

// The program's entry: toggles the file at path (UTF-8) under its default binding.
varn32qrypt::qrypt_outcome qrypt2(const std::string& path);
