/*
 * Reads the encrypted file's header from inside a self-extracting program, where it starts right
 * after the fixed stub area, then parses it.
 */
#include <array>

#include "codec/errors.h"
#include "codec/file_stream.h"
#include "codec/format.h"
#include "codec/sfx.h"

namespace codec {

format::header_info read_sfx_payload_header(const std::u16string& program) {
    FileStream self;
    if (!self.Open(program, false, FileStream::read_access, FileStream::open_existing, 0, 0))
        throw err_exception(err_open);
    std::array<uint8_t, format::header_size> header{};
    uint32_t count = static_cast<uint32_t>(header.size());
    // The file is closed before any failure is thrown.
    const bool read = self.Seek(static_cast<int32_t>(sfx_stub_area)) && self.Read(header.data(), count);
    self.Close();
    if (!read) throw err_exception(err_read);
    return format::parse_header(header.data());
}

} // namespace codec
