// Placeholder until the real cipher lands: copies blocks unchanged.
#include "aes/aes.h"

#include <cstring>

namespace varn32cipher::aes_cipher {

void key_setup(const uint8_t*, unsigned) {}
void encrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) { std::memmove(out, in, blocks * 16); }
void decrypt_blocks(const uint8_t* in, uint8_t* out, size_t blocks) { std::memmove(out, in, blocks * 16); }

} // namespace varn32cipher::aes_cipher
