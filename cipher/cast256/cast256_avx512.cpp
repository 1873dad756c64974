// CAST-256 on sixteen blocks at once with AVX-512.
#include "avx512_table_lanes.h"
#include "cast256/cast256_paths.h"
#include "cast256/cast256_simd.h"

namespace varn32cipher::cast256_cipher {
namespace {

struct avx512 : avx512_table_lanes::u32x16 {
    // Blocks are big-endian words.
    static vec bswap(vec v) { return _mm512_shuffle_epi8(v, avx512_table_lanes::lane_pattern(3, 2, 1, 0)); }
    static vec sub(vec a, vec b) { return _mm512_sub_epi32(a, b); }
    static vec rotl(vec a, uint32_t n) { return _mm512_rolv_epi32(a, set1(n)); }
};

// Two register sets (32 blocks) in flight hide most of the gather latency.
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

} // namespace varn32cipher::cast256_cipher
