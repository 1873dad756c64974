#include "codec/file_info.h"

#include <array>

#include "codec/errors.h"
#include "codec/file_stream.h"
#include "codec/key_derivation.h"
#include "codec/transform.h"
#include "item_work.h"
#include "varn32/files.h"

namespace codec {

format::header_info read_file_header(const std::u16string& path) {
    if (is_directory(path)) throw err_exception(err_open);
    FileStream stream;
    if (!stream.Open(path, true, FileStream::read_access, FileStream::open_existing, 0, 0))
        throw err_exception(err_open);
    std::array<uint8_t, format::header_size> bytes{};
    uint32_t count = format::header_size;
    stream.Read(bytes.data(), count);
    return format::parse_header(bytes.data());
}

std::u16string read_stored_name(const std::u16string& path, const derived_keys& keys) {
    if (is_directory(path)) throw err_exception(err_open);
    FileStream stream;
    if (!stream.Open(path, true, FileStream::read_access, FileStream::open_existing, 0, 0))
        throw err_exception(err_open);
    format::header_info header;
    SafeBuffer sealed;
    if (!sealed.Allocate(format::sealed_size, SafeBuffer::automatic)) throw err_exception(err_open);
    try {
        detail::open_sealed_block(stream, 0, keys, header, sealed.data());
    } catch (const err_exception&) {
        clear_legacy_key();
        throw;
    }
    std::u16string name = format::read_sealed_fields(sealed.data()).stored_name;
    sealed.Release();
    clear_legacy_key();
    return name;
}

const char16_t* algorithm_display_name(int algorithm) {
    static constexpr const char16_t* names[] = {u"AES", u"Twofish", u"CAST-256", u"Serpent"};
    return names[algorithm >= 0 && algorithm <= 3 ? algorithm : 0];
}

} // namespace codec
