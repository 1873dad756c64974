#include "codec/file_info.h"

#include <array>

#include "codec/errors.h"
#include "codec/file_stream.h"

namespace codec {

format::header_info read_file_header(const std::u16string& path) {
    FileStream stream;
    if (!stream.Open(path, true, FileStream::read_access, FileStream::open_existing, 0, 0))
        throw err_exception(err_open);
    std::array<uint8_t, format::header_size> bytes{};
    uint32_t count = format::header_size;
    stream.Read(bytes.data(), count);
    return format::parse_header(bytes.data());
}

const char16_t* algorithm_display_name(int algorithm) {
    static constexpr const char16_t* names[] = {u"AES", u"Twofish", u"CAST-256", u"Serpent"};
    return names[algorithm >= 0 && algorithm <= 3 ? algorithm : 0];
}

} // namespace codec
