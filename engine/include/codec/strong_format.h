#pragma once

// The authenticated ".drp" format, version 4096 (docs/format.md describes it byte by byte).
// Written only when a job asks for it; version 2048 stays the default.
//
//   offset  size  field
//   0       4     "drp" and a 0 byte
//   4       2     version 4096 (0x1000)
//   6       1     algorithm identifier (0 AES, 1 Twofish, 2 CAST-256, 3 Serpent)
//   7       1     0
//   8       128   password hint, as in version 2048
//   136     16    salt of the password key (shared by the files of one batch)
//   152     4     Argon2id passes            156  4  Argon2id memory in KiB
//   160     24    nonce of this file (random): the file's own keys come from it
//   184     16    password check: BLAKE2b-128 keyed with the password key
//   200     16    header tag: BLAKE2b-128 keyed with the file's MAC key over bytes 0 to 199
//   216     560   info record (544 encrypted bytes and a tag): stored name, 64-bit size, time
//   776     ...   the contents in chunks of 65,536 bytes (the last one shorter, possibly empty
//                 only for an empty file), each encrypted and followed by its 16-byte tag
//
// Each chunk is the file's cipher in counter mode, authenticated by Poly1305 under a one-time
// key bound to the chunk's number and whether it is the last (age's STREAM construction).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "varn32cipher/safe_buffer.h"

namespace codec::strong {

inline constexpr uint16_t version = 0x1000; // 4096

inline constexpr std::size_t salt_offset = 136;
inline constexpr std::size_t salt_bytes = 16;
inline constexpr std::size_t passes_offset = 152;
inline constexpr std::size_t memory_offset = 156;
inline constexpr std::size_t nonce_offset = 160;
inline constexpr std::size_t nonce_bytes = 24;
inline constexpr std::size_t check_offset = 184;
inline constexpr std::size_t tag_bytes = 16;
inline constexpr std::size_t header_tag_offset = 200;
inline constexpr std::size_t header_size = 216;

inline constexpr std::size_t info_size = 544; // encrypted part of the info record
inline constexpr std::size_t info_name_bytes = 520;
inline constexpr std::size_t info_plain_size_offset = 520;
inline constexpr std::size_t info_time_offset = 528;
inline constexpr std::size_t info_record_size = info_size + tag_bytes;
inline constexpr std::size_t data_offset = header_size + info_record_size; // 776

inline constexpr uint32_t chunk_bytes = 65536;
inline constexpr std::size_t key_bytes = 32;

// Argon2id costs. Readers refuse costs beyond the limits (a forged file must not make a reader
// take all the memory of the machine).
struct costs {
    uint32_t passes = 0;
    uint32_t memory_kib = 0;
    bool operator==(const costs&) const = default;
};
// Three passes over 128 MiB: 0.53 s of processor time on the machine the program was tuned on
// (two passes over 64 MiB took 0.23 s, three over 256 MiB 1.0 s).
inline constexpr costs default_costs{3, 131072};
inline constexpr uint32_t max_passes = 64;
inline constexpr uint32_t max_memory_kib = 4u << 20; // 4 GiB
inline constexpr uint32_t min_memory_kib = 8;
bool costs_acceptable(const costs& c);

using salt_type = std::array<uint8_t, salt_bytes>;

// The fields of a version-4096 header a reader can see without the password.
struct header_fields {
    int algorithm = 0;
    std::u16string hint;
    salt_type salt{};
    costs cost;
};

// Reads the clear fields of a version-4096 header (header_size bytes). Throws err_exception
// error 5 for a bad magic, 6 for another version, 5 for an algorithm outside 0 to 3 or costs
// beyond the limits.
header_fields parse_header(const uint8_t* bytes);

// The password and the password keys derived from it, one Argon2id run per salt and costs.
// The writer uses one salt for the whole batch; the reader keeps the keys of the last few salts.
class key_cache {
public:
    key_cache() = default;
    key_cache(const key_cache&) = delete;
    key_cache& operator=(const key_cache&) = delete;
    ~key_cache() { clear(); }

    // Copies password_units UTF-16 units of password. False when no secure memory can be had.
    bool set_password(const SafeBuffer& password, std::size_t password_units);
    // Wipes the password and every key.
    void clear();
    bool has_password() const { return password_.data() != nullptr; }

    // The costs of keys written from now on (default_costs unless changed).
    void set_writing_costs(const costs& c) { writing_costs_ = c; }
    const costs& writing_costs() const { return writing_costs_; }

    // The batch's writing key: a random salt made on first use, then the same one. Throws error 2
    // when the key cannot be derived (no memory).
    const uint8_t* writing_key(salt_type& salt, costs& cost);
    // The key for a salt and costs read from a file. Throws error 2 when it cannot be derived.
    const uint8_t* reading_key(const salt_type& salt, const costs& cost);

    // Argon2id runs since the password was set (kept after clear: the batch's figure).
    int derivations() const { return derivations_; }

private:
    struct entry {
        salt_type salt{};
        costs cost;
        SafeBuffer key;
    };
    const uint8_t* derive(const salt_type& salt, const costs& cost);

    SafeBuffer password_;
    std::size_t password_bytes_ = 0;
    costs writing_costs_ = default_costs;
    bool has_writing_salt_ = false;
    salt_type writing_salt_{};
    std::vector<std::unique_ptr<entry>> entries_; // newest last
    int derivations_ = 0;
};

// Argon2id (version 1.3, one lane, 32-byte output) over the password's bytes. False when the
// memory cannot be had.
bool password_key(const uint8_t* password, std::size_t length, const salt_type& salt, const costs& cost,
                  uint8_t* key);

namespace testing {
// Replaces the random source of salts and nonces (null restores it), for the format's test
// vectors: fill(data, length) must write length bytes.
using random_source = void (*)(uint8_t* data, std::size_t length);
void set_random_source(random_source source);
} // namespace testing

} // namespace codec::strong
