#pragma once

// Independent implementations (Botan) for cross-checking our ciphers in tests.
// Keys and blocks are given in the reference library's own byte order; a test converts where
// our library's order differs (Serpent).

#include <cstdint>
#include <string>
#include <vector>

namespace reference {

// name: "AES-128", "AES-192", "AES-256", "Twofish", "CAST-256", "Serpent" (Botan names).
std::vector<uint8_t> encrypt_blocks(const std::string& name, const std::vector<uint8_t>& key,
                                    const std::vector<uint8_t>& blocks);
std::vector<uint8_t> decrypt_blocks(const std::string& name, const std::vector<uint8_t>& key,
                                    const std::vector<uint8_t>& blocks);

} // namespace reference
