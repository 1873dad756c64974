/*
 * Lays out and reads the file header and the sealed block. build_header always writes the
 * version_2048 layout, while parse_header accepts three versions and sets where the sealed block
 * starts for each. Text fields are stored as 16-bit units ending in a 0 unit: put_text writes them
 * and get_text reads them. The sealed block's name, sizes, checksum and verifier sit at fixed
 * offsets.
 */
#include "codec/format.h"

#include <cstring>

#include "codec/errors.h"

namespace codec::format {
namespace {

// Writes up to max_units of text and a 0 unit; returns the units written before the 0.
std::size_t put_text(uint8_t* p, std::u16string_view text, std::size_t max_units) {
    // Longer text is cut and the 0 unit goes after it, so the field needs room for max_units + 1
    // units: "abc" with max_units 2 writes 'a', 'b', 0 and returns 2.
    const std::size_t n = text.size() < max_units ? text.size() : max_units;
    for (std::size_t i = 0; i < n; ++i) put_u16(p + 2 * i, text[i]);
    put_u16(p + 2 * n, 0);
    return n;
}

// Reads units up to the first 0 unit or max_units.
std::u16string get_text(const uint8_t* p, std::size_t max_units) {
    std::u16string text;
    // Reads at most max_units units even when no 0 unit comes, so an unterminated field stays
    // within its bytes.
    for (std::size_t i = 0; i < max_units; ++i) {
        const char16_t c = get_u16(p + 2 * i);
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

} // namespace

header_bytes build_header(int algorithm, std::u16string_view hint) {
    header_bytes h{};
    // Four bytes: the three letters and the literal's terminating 0, which parse_header compares
    // as well.
    std::memcpy(h.data(), "drp", 4);
    put_u16(h.data() + 4, version_2048);
    h[algorithm_offset] = static_cast<uint8_t>(algorithm);
    h[7] = 0;
    put_text(h.data() + hint_offset, hint, hint_max_units);
    return h;
}

header_info parse_header(const uint8_t* bytes) {
    // The magic is checked before the version: a wrong start is an invalid file, while a known
    // start with an unknown version is a version error.
    if (std::memcmp(bytes, "drp", 4) != 0) throw err_exception(err_invalid_file);
    header_info info;
    info.version = get_u16(bytes + 4);
    switch (info.version) {
    // This layout has no algorithm byte and no hint, so its algorithm is fixed at 0. The
    // version_1024 layout has an algorithm but no hint.
    case version_512:
        info.algorithm = 0;
        info.sealed_offset = header_size_512;
        break;
    case version_1024:
        info.algorithm = static_cast<int8_t>(bytes[algorithm_offset]);
        info.sealed_offset = header_size_1024;
        break;
    case version_2048:
        info.algorithm = static_cast<int8_t>(bytes[algorithm_offset]);
        info.hint = get_text(bytes + hint_offset, hint_bytes / 2);
        info.sealed_offset = header_size;
        break;
    default:
        throw err_exception(err_version);
    }
    return info;
}

void write_sealed_fields(uint8_t* block, const sealed_fields& fields) {
    put_text(block + sealed_name_offset, fields.stored_name, stored_name_max_units);
    put_u32(block + sealed_plain_size_offset, fields.plain_size);
    put_u32(block + sealed_data_size_offset, fields.data_size);
    put_u32(block + sealed_checksum_offset, fields.checksum);
}

void write_sealed_verifier(uint8_t* block, const char16_t* verifier) {
    put_text(block + sealed_verifier_offset, std::u16string_view(verifier), verifier_units);
}

sealed_fields read_sealed_fields(const uint8_t* block) {
    sealed_fields f;
    f.stored_name = get_text(block + sealed_name_offset, sealed_name_bytes / 2);
    f.plain_size = get_u32(block + sealed_plain_size_offset);
    f.data_size = get_u32(block + sealed_data_size_offset);
    f.checksum = get_u32(block + sealed_checksum_offset);
    return f;
}

bool sealed_verifier_matches(const uint8_t* block, const char16_t* verifier) {
    // The field is 33 units; a stored text without a 0 unit in it cannot equal a 32-unit verifier.
    const uint8_t* field = block + sealed_verifier_offset;
    for (std::size_t i = 0;; ++i) {
        // i runs from 0 to verifier_units, so at most verifier_units + 1 units are compared. A
        // match needs the stored 0 at the same place as the verifier's.
        if (i > verifier_units) return false;
        const char16_t stored = get_u16(field + 2 * i);
        if (stored != verifier[i]) return false;
        if (stored == 0) return true;
    }
}

} // namespace codec::format
