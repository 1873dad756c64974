#pragma once

// The three implementations the cipher benchmark compares: our library through its exported
// codec, Crypto++'s ECB mode and Botan's BlockCipher. Each transforms a buffer of whole blocks
// in place with one algorithm and one 32-byte key.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace bench {

struct algorithm_info {
    int id;                  // our library's identifier
    const char* name;        // as the program shows it
    const char* botan_name;  // Botan's name for the 256-bit-key variant
    double goal;             // ours / faster reference we aim for
};

inline constexpr algorithm_info algorithms[] = {
    {0, "AES", "AES-256", 0.9},
    {1, "Twofish", "Twofish", 1.0},
    {2, "CAST-256", "CAST-256", 1.2},
    {3, "Serpent", "Serpent", 1.5},
};

inline constexpr size_t key_size = 32;

class subject {
public:
    virtual ~subject() = default;
    virtual void encrypt(uint8_t* data, size_t length) = 0;
    virtual void decrypt(uint8_t* data, size_t length) = 0;
};

std::unique_ptr<subject> make_ours(const algorithm_info& alg, const uint8_t* key);
std::unique_ptr<subject> make_cryptopp(const algorithm_info& alg, const uint8_t* key);
std::unique_ptr<subject> make_botan(const algorithm_info& alg, const uint8_t* key);

} // namespace bench
