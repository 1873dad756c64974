/*
 * Reads what can be learned of an encrypted file without its data: its header, whether it is of
 * the authenticated format, and its stored name. The two formats are told apart by the 16-bit
 * version at offset 4, and the authenticated header is recast into the other format's header_info.
 * Reading the name needs derived keys, or a key cache for the authenticated format.
 */
#include "codec/file_info.h"

#include <array>

#include "codec/errors.h"
#include "codec/file_stream.h"
#include "codec/key_derivation.h"
#include "codec/transform.h"
#include "item_work.h"
#include "strong/strong_item.h"
#include "varn32/files.h"

namespace codec {

namespace {

void open_file(FileStream& stream, const std::u16string& path) {
    // A folder is refused up front with the same error as a failed open.
    if (is_directory(path)) throw err_exception(err_open);
    if (!stream.Open(path, true, FileStream::read_access, FileStream::open_existing, 0, 0))
        throw err_exception(err_open);
}

// The name stored in a file of the authenticated format, read with the password's keys.
std::u16string read_strong_name(FileStream& stream, strong::key_cache& cache) {
    SafeBuffer work;
    // One buffer holds the small work area and the info record, and open_file gets slices of it at
    // the header's offsets.
    if (!work.Allocate(strong::work_small_size + strong::info_record_size, SafeBuffer::automatic))
        throw err_exception(err_open);
    strong::opened_file opened;
    strong::open_file(stream, cache, work.data() + strong::work_keys_offset,
                      work.data() + strong::work_small_size, work.data() + strong::work_info_offset, opened);
    return opened.name;
}

} // namespace

format::header_info read_file_header(const std::u16string& path) {
    FileStream stream;
    open_file(stream, path);
    std::array<uint8_t, strong::header_size> bytes{};
    uint32_t count = strong::header_size;
    stream.Read(bytes.data(), count);
    // A short read leaves the unread tail zero, because Read clears whatever it did not fill.
    if (format::get_u16(bytes.data() + 4) != strong::version) return format::parse_header(bytes.data());
    const strong::header_fields fields = strong::parse_header(bytes.data());
    format::header_info info;
    info.version = strong::version;
    info.algorithm = fields.algorithm;
    info.hint = fields.hint;
    // The sealed part starts right after the fixed header.
    info.sealed_offset = strong::header_size;
    return info;
}

bool is_strong_format_file(const std::u16string& path) {
    try {
        return read_file_header(path).version == strong::version;
    } catch (const err_exception&) {
        return false;
    }
}

std::u16string read_stored_name(const std::u16string& path, const derived_keys& keys, strong::key_cache* cache) {
    FileStream stream;
    open_file(stream, path);
    // Without a cache, the file is always read as the other format, even if it is an authenticated
    // one.
    if (cache && ::codec::detail::is_strong_file(stream)) return read_strong_name(stream, *cache);
    format::header_info header;
    SafeBuffer sealed;
    if (!sealed.Allocate(format::sealed_size, SafeBuffer::automatic)) throw err_exception(err_open);
    try {
        detail::open_sealed_block(stream, 0, keys, header, sealed.data());
    } catch (const err_exception&) {
        // clear_legacy_key runs whether opening fails or succeeds.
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
    // Out-of-range values show as AES: algorithm 7 uses index 0.
    return names[algorithm >= 0 && algorithm <= 3 ? algorithm : 0];
}

} // namespace codec
