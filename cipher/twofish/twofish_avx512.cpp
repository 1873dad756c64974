// Twofish on sixteen blocks at once with AVX-512.
#include "avx512_table_lanes.h"
#include "twofish/twofish_paths.h"
#include "twofish/twofish_simd.h"

namespace varn32cipher::twofish_cipher {
namespace {

struct avx512 : avx512_table_lanes::u32x16 {
    static vec xor3(vec a, vec b, vec c) { return _mm512_ternarylogic_epi32(a, b, c, 0x96); }
    static vec rotl1(vec a) { return _mm512_rol_epi32(a, 1); }
    static vec rotr1(vec a) { return _mm512_ror_epi32(a, 1); }
};

// Two register sets (32 blocks) in flight hide most of the gather latency; a third adds nothing.
constexpr int sets = 2;

} // namespace

size_t encrypt_avx512(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    const size_t done = simd::encrypt<avx512, sets>(ks, in, out, blocks);
    return done + simd::encrypt<avx512, 1>(ks, in + 16 * done, out + 16 * done, blocks - done);
}

size_t decrypt_avx512(const key_schedule& ks, const uint8_t* in, uint8_t* out, size_t blocks) {
    const size_t done = simd::decrypt<avx512, sets>(ks, in, out, blocks);
    return done + simd::decrypt<avx512, 1>(ks, in + 16 * done, out + 16 * done, blocks - done);
}

} // namespace varn32cipher::twofish_cipher
