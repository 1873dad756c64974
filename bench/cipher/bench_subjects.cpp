/*
 * Wraps the three cipher implementations behind the subject interface so the benchmark can time
 * them alike; the make_ functions pick the concrete class for one algorithm_info and key. ours
 * drives the library's shared state on every call, cryptopp holds an ECB encryptor and decryptor
 * keyed once, and botan keys one BlockCipher found by its Botan name.
 */
#include "bench_subjects.h"

#include <botan/block_cipher.h>
#include <crypto++/aes.h>
#include <crypto++/cast.h>
#include <crypto++/modes.h>
#include <crypto++/serpent.h>
#include <crypto++/twofish.h>

#include <cstring>
#include <stdexcept>

#include "varn32cipher/varn32cipher.h"

namespace bench {
namespace {

// The library as the engine uses it: initialize, select the algorithm, load a NUL-terminated
// key, then codec over the data (in pieces that fit its unsigned length).
class ours final : public subject {
public:
    ours(const algorithm_info& alg, const uint8_t* key) : id_(alg.id) {
        // key_ has one byte more than the key, so all key_size bytes fit with a terminating zero
        // after them.
        std::memcpy(key_, key, key_size);
        key_[key_size] = 0;
        // Failure throws; the benchmark catches it, prints it and exits.
        if (!varn32cipher::initialize()) throw std::runtime_error("the cipher library could not initialize");
    }
    void encrypt(uint8_t* data, size_t length) override { run(data, length, 1); }
    void decrypt(uint8_t* data, size_t length) override { run(data, length, 0); }

private:
    void run(uint8_t* data, size_t length, int direction) {
        // Selected every time: the other subjects of the run share the library's one state.
        varn32cipher::select_algorithm(id_);
        varn32cipher::select_key(key_);
        // Pieces of 1 GiB keep each length within unsigned: a buffer of 2^30 + 5 bytes takes one
        // call of 2^30 bytes and one of 5.
        constexpr size_t piece = size_t{1} << 30;
        for (size_t done = 0; done < length; done += piece) {
            const size_t n = length - done < piece ? length - done : piece;
            varn32cipher::codec(data + done, static_cast<unsigned>(n), direction);
        }
    }
    int id_;
    unsigned char key_[key_size + 1];
};

template <typename Cipher> class cryptopp final : public subject {
public:
    explicit cryptopp(const uint8_t* key) : enc_(key, key_size), dec_(key, key_size) {}
    void encrypt(uint8_t* data, size_t length) override { enc_.ProcessData(data, data, length); }
    void decrypt(uint8_t* data, size_t length) override { dec_.ProcessData(data, data, length); }

private:
    typename CryptoPP::ECB_Mode<Cipher>::Encryption enc_;
    typename CryptoPP::ECB_Mode<Cipher>::Decryption dec_;
};

class botan final : public subject {
public:
    botan(const algorithm_info& alg, const uint8_t* key) : cipher_(Botan::BlockCipher::create_or_throw(alg.botan_name)) {
        cipher_->set_key(key, key_size);
    }
    // encrypt_n counts 16-byte blocks, so the length is divided by 16 and any tail shorter than a
    // block stays untouched.
    void encrypt(uint8_t* data, size_t length) override { cipher_->encrypt_n(data, data, length / 16); }
    void decrypt(uint8_t* data, size_t length) override { cipher_->decrypt_n(data, data, length / 16); }

private:
    std::unique_ptr<Botan::BlockCipher> cipher_;
};

} // namespace

std::unique_ptr<subject> make_ours(const algorithm_info& alg, const uint8_t* key) {
    return std::make_unique<ours>(alg, key);
}

std::unique_ptr<subject> make_cryptopp(const algorithm_info& alg, const uint8_t* key) {
    // Ids follow the order of the algorithms table; any id above 2 gets Serpent.
    switch (alg.id) {
    case 0: return std::make_unique<cryptopp<CryptoPP::AES>>(key);
    case 1: return std::make_unique<cryptopp<CryptoPP::Twofish>>(key);
    case 2: return std::make_unique<cryptopp<CryptoPP::CAST256>>(key);
    default: return std::make_unique<cryptopp<CryptoPP::Serpent>>(key);
    }
}

std::unique_ptr<subject> make_botan(const algorithm_info& alg, const uint8_t* key) {
    return std::make_unique<botan>(alg, key);
}

} // namespace bench
