/*
 * Maps each numeric error code to a fixed message and builds the text shown for an error. One
 * macro list feeds a UTF-16 table and, outside the compact build, a narrow table for
 * err_exception::what, so both tables keep the same order and are indexed by the same code. The
 * compact build turns the erase-step messages into empty strings.
 */
#include "codec/errors.h"

namespace codec {
namespace {

// One list for both tables: the messages are ASCII. The self-extracting stub erases nothing, so
// it carries none of the erase step's texts.
#if defined(VARN32_CIPHER_COMPACT)
#define ERASE_TEXT(text) ""
#else
#define ERASE_TEXT(text) text
#endif
// A message's position in this list is the code that selects it, so an entry must never be moved
// or removed without renumbering the codes.
#define CODEC_ERROR_MESSAGES(X)                                                         \
    X("OK")                                                                             \
    X("File no access")                                                                 \
    X("File open error")                                                                \
    X("File overwrite error")                                                           \
    X("File exists already")                                                            \
    X("Invalid Quenderlock file (corrupted?)")                                          \
    X("Unsupported file version")                                                       \
    X("Invalid password")                                                               \
    X("Invalid checksum (file corrupted?)")                                             \
    X("Cancelled")                                                                      \
    X("File too large (the limit is 4 GiB)")                                            \
    X("File read error")                                                                \
    X("File write error")                                                               \
    X("Original not erased")                                                            \
    X("Only the symbolic link was erased, not the file it points to")                   \
    X(ERASE_TEXT("Original changed after encryption; not erased"))                      \
    X(ERASE_TEXT("Original's folder was replaced; not erased"))                         \
    X(ERASE_TEXT("Original deleted plainly, not erased by Scourmill"))                  \
    X(ERASE_TEXT("Only this name was removed; the data remains under its other names")) \
    X("File name holds a control character")

// Prefixing u"" turns each literal into a UTF-16 one; in the compact build u"" "" gives an empty
// UTF-16 string.
#define CODEC_WIDE(text) u"" text,
#define CODEC_NARROW(text) text,
constexpr const char16_t* messages[error_code_count] = {CODEC_ERROR_MESSAGES(CODEC_WIDE)};
#if !defined(VARN32_CIPHER_COMPACT)
constexpr const char* narrow_messages[error_code_count] = {CODEC_ERROR_MESSAGES(CODEC_NARROW)};
#endif
#undef CODEC_WIDE
#undef CODEC_NARROW
#undef CODEC_ERROR_MESSAGES
#undef ERASE_TEXT

} // namespace

const char16_t* error_message(int code) {
    // Out-of-range codes, negative ones included, give an empty message instead of reading past
    // the table.
    if (code < 0 || code >= error_code_count) return u"";
    return messages[code];
}

// The detail is added in brackets: the "File read error" code with detail "disk" gives "File read
// error [disk]". The whole text, message included, is then cut to error_text_limit code units.
std::u16string error_text(int code, const std::u16string& detail) {
    std::u16string text = error_message(code);
    if (!detail.empty()) {
        text += u" [";
        text += detail;
        text += u"]";
    }
    if (text.size() > error_text_limit) text.resize(error_text_limit);
    return text;
}

#if !defined(VARN32_CIPHER_COMPACT)
// Uses the same range check as error_message; the narrow table exists only outside the compact
// build, and so does what().
const char* err_exception::what() const noexcept {
    if (code_ < 0 || code_ >= error_code_count) return "";
    return narrow_messages[code_];
}
#endif

} // namespace codec
