#pragma once

// The ".drp" file layout. All integers little-endian, all text UTF-16LE.
//
//   offset  size  field
//   0       4     "drp" and a 0 byte
//   4       2     version (written: 2048)
//   6       1     algorithm identifier (0 AES, 1 Twofish, 2 CAST-256, 3 Serpent)
//   7       1     0
//   8       128   password hint, at most 63 units and a 0 unit, zero padded
//   136     608   sealed block: 38 encrypted blocks (layout below)
//   744     ...   the contents completed to a multiple of 16 bytes, encrypted block by block
//
// Sealed block (plaintext), pre-filled with random bytes before the fields are written:
//   0   520  stored file name, at most 259 units and a 0 unit
//   520 4    plain size         524 4  data size (plain size rounded up to 16)
//   528 4    CRC-32 of contents 532 66 verifier: 32 hex digits and a 0 unit
//   598 10   random
//
// Older headers: version 512 is magic and version only (AES-256, no hint, sealed block at 6);
// version 1024 adds the algorithm and reserved bytes (sealed block at 8).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace codec::format {

inline constexpr uint16_t version_512 = 0x0200;
inline constexpr uint16_t version_1024 = 0x0400;
inline constexpr uint16_t version_2048 = 0x0800;

inline constexpr std::size_t header_size = 136; // version 2048
inline constexpr std::size_t header_size_512 = 6;
inline constexpr std::size_t header_size_1024 = 8;
inline constexpr std::size_t algorithm_offset = 6;
inline constexpr std::size_t hint_offset = 8;
inline constexpr std::size_t hint_bytes = 128;
inline constexpr std::size_t hint_max_units = 63;

inline constexpr std::size_t sealed_size = 608;
inline constexpr std::size_t sealed_name_offset = 0;
inline constexpr std::size_t sealed_name_bytes = 520;
inline constexpr std::size_t stored_name_max_units = 259;
inline constexpr std::size_t sealed_plain_size_offset = 520;
inline constexpr std::size_t sealed_data_size_offset = 524;
inline constexpr std::size_t sealed_checksum_offset = 528;
inline constexpr std::size_t sealed_verifier_offset = 532;
inline constexpr std::size_t verifier_units = 32;

inline constexpr std::size_t data_offset = header_size + sealed_size; // 744
inline constexpr std::size_t block_size = 16;

// The largest plain size whose data size still fits the 32-bit field.
inline constexpr uint64_t max_plain_size = 0xFFFFFFF0u;

using header_bytes = std::array<uint8_t, header_size>;

// Plain size rounded up to whole blocks (0 stays 0). Callers keep plain sizes <= max_plain_size.
constexpr uint32_t data_size_for(uint32_t plain_size) {
    return static_cast<uint32_t>((uint64_t{plain_size} + 15u) & ~uint64_t{15u});
}

// A version-2048 header; the hint is cut to 63 units.
header_bytes build_header(int algorithm, std::u16string_view hint);

struct header_info {
    uint16_t version = 0;
    int algorithm = 0;           // the signed algorithm byte; 0 (AES) for version 512
    std::u16string hint;         // only version 2048 carries one
    std::size_t sealed_offset = 0;
};

// Reads the first 136 bytes of a file (zero-filled past its end). Throws err_exception with
// error 5 (not a ".drp" file) or 6 (unknown version).
header_info parse_header(const uint8_t* bytes);

// The plaintext fields of the sealed block that a reader needs.
struct sealed_fields {
    std::u16string stored_name;
    uint32_t plain_size = 0;
    uint32_t data_size = 0;
    uint32_t checksum = 0;
};

// Writes name, sizes and checksum over their places; the other bytes stay as they are.
void write_sealed_fields(uint8_t* block, const sealed_fields& fields);
// Writes the verifier text (32 units) and its 0 unit.
void write_sealed_verifier(uint8_t* block, const char16_t* verifier);
sealed_fields read_sealed_fields(const uint8_t* block);
// Compares the verifier field, as a 0-terminated text, with the given 0-terminated text.
bool sealed_verifier_matches(const uint8_t* block, const char16_t* verifier);

// Little-endian access used by the layout code and its tests.
inline void put_u16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t get_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get_u32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

} // namespace codec::format
