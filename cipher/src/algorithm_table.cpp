#include "algorithm.h"

#include "aes/aes.h"
#include "cast256/cast256.h"
#include "serpent/serpent.h"
#include "twofish/twofish.h"

namespace varn32cipher {
namespace {

// Index = identifier. The names are kept as the table's record; nothing reads them.
const algorithm_entry table[] = {
    {u"aes", 0, aes_cipher::key_setup, aes_cipher::encrypt_blocks, aes_cipher::decrypt_blocks},
    {u"twofish", 1, twofish_cipher::key_setup, twofish_cipher::encrypt_blocks, twofish_cipher::decrypt_blocks},
    {u"cast256", 2, cast256_cipher::key_setup, cast256_cipher::encrypt_blocks, cast256_cipher::decrypt_blocks},
    {u"serpent", 3, serpent_cipher::key_setup, serpent_cipher::encrypt_blocks, serpent_cipher::decrypt_blocks},
};

} // namespace

const algorithm_entry& algorithm_table_entry(int id) { return table[(id >= 0 && id < 4) ? id : 0]; }

} // namespace varn32cipher
