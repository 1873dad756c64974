/*
 * Keeps a password as zero-terminated UTF-16 in a SafeBuffer, its length being the units before
 * the first zero or the buffer's end; comparing, copying and line-edit transfer all use that
 * length.
 */
#include "program/password_buffer.h"

#include <QLineEdit>
#include <algorithm>
#include <cstring>

std::size_t password_units(const SafeBuffer& buffer)
{
    const char16_t* chars = password_chars(buffer);
    if (!chars)
        return 0;
    const std::size_t capacity = buffer.size() / 2;
    std::size_t n = 0;
    // Without a zero unit the count stops at the buffer's capacity in 16-bit units.
    while (n < capacity && chars[n] != u'\0')
        ++n;
    return n;
}

const char16_t* password_chars(const SafeBuffer& buffer)
{
    return buffer.data() ? reinterpret_cast<const char16_t*>(buffer.data()) : nullptr;
}

bool passwords_equal(const SafeBuffer& a, const SafeBuffer& b)
{
    const std::size_t n = password_units(a);
    if (n != password_units(b))
        return false;
    // At length zero memcmp is skipped, so a null data pointer never reaches it.
    return n == 0 || std::memcmp(a.data(), b.data(), n * 2) == 0;
}

bool password_from_text(const QString& text, SafeBuffer& buffer, int mode)
{
    if (!buffer.Allocate(password_buffer_bytes, mode))
        return false;
    buffer.Zero();
    // Longer text is cut to password_max_units; the Zero above leaves the rest zero.
    const std::size_t units = std::min<std::size_t>(std::size_t(text.size()), password_max_units);
    std::memcpy(buffer.data(), text.utf16(), units * 2);
    return true;
}

bool password_from_edit(const QLineEdit* edit, SafeBuffer& buffer, int mode)
{
    return password_from_text(edit ? edit->text() : QString(), buffer, mode);
}

void password_to_edit(const SafeBuffer& buffer, QLineEdit* edit)
{
    if (!edit)
        return;
    const char16_t* chars = password_chars(buffer);
    edit->setText(chars ? QString::fromUtf16(chars, qsizetype(password_units(buffer))) : QString());
}

bool copy_password(const SafeBuffer& from, SafeBuffer& to, int mode)
{
    if (!to.data() || to.size() < password_buffer_bytes) {
        if (!to.Allocate(password_buffer_bytes, mode))
            return false;
    }
    to.Zero();
    // One unit is held back so the copy always ends in a zero, e.g. a 512-byte buffer takes at
    // most 255 units.
    const std::size_t units = std::min(password_units(from), std::size_t(to.size() / 2 - 1));
    if (units)
        std::memcpy(to.data(), from.data(), units * 2);
    return true;
}
