#pragma once

// Helpers shared by the engine tests: a scratch folder, file contents, a derived key and an
// independent AES-256 (Botan) to read what the engine wrote.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/key_derivation.h"
#include "scratch_folder.h"
#include "varn32cipher/safe_buffer.h"

namespace engine_test {

namespace fs = std::filesystem;

// A scratch folder that also gives the UTF-16 paths the engine takes.
class scratch_dir : public scratch_folder {
public:
    // The UTF-16 path of a name inside the folder ("" for the folder itself, with a trailing '/').
    std::u16string wide(const std::string& name = {}) const;
};

std::u16string u16(const std::string& utf8);
std::u16string u16(const fs::path& path);

std::vector<uint8_t> read_bytes(const fs::path& path);
void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes);
// n bytes of a fixed pseudo-random pattern chosen by seed.
std::vector<uint8_t> pattern(std::size_t n, uint32_t seed = 1);
std::vector<std::string> folder_names(const fs::path& folder); // sorted
// prefix + number + suffix ("f" 3 ".txt" -> "f3.txt").
std::string numbered(const std::string& prefix, std::size_t number, const std::string& suffix);

// A password's UTF-16 units in a secure buffer, as the front ends pass it.
struct password_buffer {
    SafeBuffer buffer;
    std::size_t units = 0;
    explicit password_buffer(const std::u16string& password);
};

// Derives the key texts of a password (automatic SafeBuffer type).
void derive(const std::u16string& password, codec::derived_keys& keys);
// The 32 key bytes of a password, as every algorithm receives them.
std::vector<uint8_t> key_of(const std::u16string& password);

// AES-256 with Botan.
std::vector<uint8_t> aes256(const std::vector<uint8_t>& key, const std::vector<uint8_t>& data, bool encrypt);

uint32_t reference_crc32(const uint8_t* data, std::size_t n);

} // namespace engine_test
