#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

#include "varn32cipher/safe_buffer.h"

class QLineEdit;

// Passwords are zero-terminated UTF-16 texts in secure buffers of 4096 bytes: at most 2047
// characters and the terminator.
inline constexpr std::uint32_t password_buffer_bytes = 4096;
inline constexpr std::size_t password_max_units = password_buffer_bytes / 2 - 1;

// The characters before the terminator (or the end of the buffer).
std::size_t password_units(const SafeBuffer& buffer);
const char16_t* password_chars(const SafeBuffer& buffer);
// Same length and same characters, case-sensitive.
bool passwords_equal(const SafeBuffer& a, const SafeBuffer& b);

// Allocates buffer (password_buffer_bytes, memory kind mode) and copies at most
// password_max_units characters of text into it. False when no secure memory could be had.
bool password_from_text(const QString& text, SafeBuffer& buffer, int mode);
// The same from the text of an edit field.
bool password_from_edit(const QLineEdit* edit, SafeBuffer& buffer, int mode);
// Puts the password into the edit field.
void password_to_edit(const SafeBuffer& buffer, QLineEdit* edit);
// Replaces the contents of to (allocated when it has no memory yet) by the password of from.
bool copy_password(const SafeBuffer& from, SafeBuffer& to, int mode);
