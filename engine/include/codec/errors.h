#pragma once

// Engine errors: a code indexing the message table and an optional detail text (often a path).
// Inside the engine a failing check throws err_exception; the per-file operations catch it and
// turn it into a failed log entry, so one bad file never ends a batch.

#include <exception>
#include <string>

namespace codec {

enum error_code : int {
    err_ok = 0,
    err_no_access = 1,        // "File no access"
    err_open = 2,             // "File open error"
    err_overwrite = 3,        // "File overwrite error"
    err_exists = 4,           // "File exists already"
    err_invalid_file = 5,     // "Invalid Quenderlock file (corrupted?)"
    err_version = 6,          // "Unsupported file version"
    err_password = 7,         // "Invalid password"
    err_checksum = 8,         // "Invalid checksum (file corrupted?)"
    err_cancelled = 9,        // "Cancelled"
    // Beyond the classic table: failures the classic engine did not detect at all.
    err_too_large = 10,       // the format stores 32-bit sizes
    err_read = 11,            // the source ended early or could not be read
    err_write = 12,           // the destination could not be written completely (disk full ...)
    err_erase = 13,           // an original to erase after the batch is still there
    err_link_erased = 14,     // the original was a symbolic link: the link went, its file stays
    err_original_changed = 15, // the original is no longer the file that was read: kept
    err_folder_replaced = 16, // the original's folder is no longer the one it was read in: kept
    err_erased_plainly = 17,  // notice: deleted plainly, not through the companion (detail: why)
    err_other_links = 18,     // notice: the name went, the data remains under its other names
    err_control_name = 19,    // the file name holds a control character (detail: the path)
    error_code_count = 20
};

// The message of a code; codes outside the table read as an empty text.
const char16_t* error_message(int code);

// "message" with an empty detail, otherwise "message [detail]"; cut to fit a buffer of 8192
// UTF-16 units with its terminator.
std::u16string error_text(int code, const std::u16string& detail);

inline constexpr std::size_t error_text_limit = 8191;

namespace detail {
#if defined(VARN32_CIPHER_COMPACT)
// The Windows SFX extractor has no room for std::exception's run-time support, and nothing in it
// catches a std::exception.
struct err_exception_base {};
#else
using err_exception_base = std::exception;
#endif
} // namespace detail

class err_exception : public detail::err_exception_base {
public:
    explicit err_exception(error_code code, std::u16string detail = {}) : code_(code), detail_(std::move(detail)) {}

    error_code code() const { return code_; }
    const std::u16string& detail() const { return detail_; }
    std::u16string text() const { return error_text(code_, detail_); }
#if !defined(VARN32_CIPHER_COMPACT)
    // The code's message without the detail (the messages are ASCII); for a catch of
    // std::exception, which has no place for a path that may not be UTF-8.
    const char* what() const noexcept override;
#endif

private:
    error_code code_;
    std::u16string detail_;
};

} // namespace codec
