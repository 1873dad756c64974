/*
 * Lets tests encrypt or decrypt raw blocks with Botan by algorithm name. Both exported functions
 * go through run, which builds a fresh cipher object for the name on every call, sets the key and
 * processes the buffer block by block, so no state is kept from one call to the next.
 */
#include "reference_ciphers.h"

#include <botan/block_cipher.h>

namespace reference {
namespace {

std::vector<uint8_t> run(const std::string& name, const std::vector<uint8_t>& key,
                         const std::vector<uint8_t>& blocks, bool encrypt) {
    auto cipher = Botan::BlockCipher::create_or_throw(name);
    cipher->set_key(key.data(), key.size());
    std::vector<uint8_t> out(blocks.size());
    // Only whole blocks are processed; any bytes of a trailing partial block stay zero in the
    // result.
    const size_t n = blocks.size() / cipher->block_size();
    if (encrypt)
        cipher->encrypt_n(blocks.data(), out.data(), n);
    else
        cipher->decrypt_n(blocks.data(), out.data(), n);
    return out;
}

} // namespace

std::vector<uint8_t> encrypt_blocks(const std::string& name, const std::vector<uint8_t>& key,
                                    const std::vector<uint8_t>& blocks) {
    return run(name, key, blocks, true);
}

std::vector<uint8_t> decrypt_blocks(const std::string& name, const std::vector<uint8_t>& key,
                                    const std::vector<uint8_t>& blocks) {
    return run(name, key, blocks, false);
}

} // namespace reference
