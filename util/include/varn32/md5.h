#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "varn32/export.h"
#include "varn32cipher/safe_buffer.h"

// MD5 (RFC 1321). Digest texts are 32 lower-case hexadecimal digits in digest byte order.

class VARN32_API md5_context {
public:
    md5_context() { reset(); }
    ~md5_context() { wipe(); }
    md5_context(const md5_context&) = delete;
    md5_context& operator=(const md5_context&) = delete;

    void reset();
    void update(const void* data, std::size_t length);
    // Pads, writes the 16 digest bytes and wipes the state.
    void finish(std::uint8_t digest[16]);
    // Overwrites the state with zeros.
    void wipe();

private:
    std::uint32_t state_[4];
    std::uint64_t length_;      // bytes fed so far
    std::uint8_t block_[64];
    std::size_t block_used_;
};

// Appends the digest text of the file's bytes to text. False, text unchanged, when the file
// cannot be opened or read to its end.
VARN32_API bool get_file_md5(std::u16string path, std::u16string& text);
// Appends the digest text of length bytes at data to text.
VARN32_API void get_buf_md5(const void* data, std::size_t length, std::u16string& text);
// Digest of the first length bytes of input's data, appended as zero-terminated UTF-16 text to
// the zero-terminated UTF-16 text already in output's data. The state and the text are only
// ever held in secure buffers. False, output unchanged, when length exceeds input or output has
// no room for 32 more characters and the terminator.
VARN32_API bool get_buf_md5_sb(const SafeBuffer& input, std::uint32_t length, SafeBuffer& output);
