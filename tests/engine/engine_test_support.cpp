/*
 * Gives the engine tests a scratch folder that yields UTF-16 paths, raw file reads and writes, a
 * repeatable byte pattern, sorted folder listings and numbered names. It also derives a password's
 * key and supplies an AES-256 and a CRC-32 that do not use the engine, so tests can check what the
 * engine wrote. Key bytes come from codec::derive_keys through a password_buffer, and those same
 * bytes feed aes256.
 */
#include "engine_test_support.h"

#include <algorithm>
#include <botan/block_cipher.h>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "varn32/paths.h"
#include "varn32/strings.h"

namespace engine_test {

std::u16string scratch_dir::wide(const std::string& name) const {
    // An empty name gives the folder itself with a trailing '/'; any other name is joined to the
    // folder with fs::path's operator/.
    return u16(name.empty() ? path().string() + "/" : (path() / name).string());
}

std::u16string u16(const std::string& utf8) { return path_from_native(utf8); }
std::u16string u16(const fs::path& path) { return path_from_native(path.string()); }

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty vector, not as an error.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> pattern(std::size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    // Seed 0 starts at 1 rather than 0, where the xorshift steps below would stay at zero; each
    // byte is the low byte of the state.
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    return v;
}

std::vector<std::string> folder_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string numbered(const std::string& prefix, std::size_t number, const std::string& suffix) {
    std::string name = prefix;
    name += std::to_string(number);
    name += suffix;
    return name;
}

password_buffer::password_buffer(const std::u16string& password) {
    // Two bytes per UTF-16 unit plus room for one more unit: "secret" (6 units) takes 14 bytes.
    buffer.Allocate(static_cast<uint32_t>(password.size() * 2 + 2));
    std::copy(password.begin(), password.end(), reinterpret_cast<char16_t*>(buffer.data()));
    units = password.size();
}

void derive(const std::u16string& password, codec::derived_keys& keys) {
    password_buffer p(password);
    if (!codec::derive_keys(p.buffer, p.units, 0, keys)) throw std::runtime_error("derive_keys");
}

std::vector<uint8_t> key_of(const std::u16string& password) {
    codec::derived_keys keys;
    derive(password, keys);
    return std::vector<uint8_t>(keys.key_bytes(), keys.key_bytes() + codec::key_bytes);
}

std::vector<uint8_t> aes256(const std::vector<uint8_t>& key, const std::vector<uint8_t>& data, bool encrypt) {
    auto cipher = Botan::BlockCipher::create_or_throw("AES-256");
    cipher->set_key(key.data(), key.size());
    std::vector<uint8_t> out(data.size());
    // Only whole 16-byte blocks are processed, each on its own under the one key; a tail shorter
    // than a block stays zero in the result.
    if (encrypt) cipher->encrypt_n(data.data(), out.data(), data.size() / 16);
    else cipher->decrypt_n(data.data(), out.data(), data.size() / 16);
    return out;
}

uint32_t reference_crc32(const uint8_t* data, std::size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= data[i];
        // Bitwise reflected CRC-32 with inverted start and end: "123456789" gives 0xCBF43926, as
        // the file stream test checks.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

} // namespace engine_test
