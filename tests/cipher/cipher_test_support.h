#pragma once

// Shared by the per-algorithm tests: hex text, repeated blocks, calls into one algorithm's table
// functions, and a fixture that runs a test on one SIMD path at a time.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "algorithm.h"
#include "cpu_features.h"
#include "reference_ciphers.h"
#include "varn32cipher/varn32cipher.h"

namespace cipher_test {

using bytes = std::vector<uint8_t>;

// "8E A2 B7" -> {0x8E, 0xA2, 0xB7}; blanks are ignored.
inline bytes hex(const std::string& text) {
    bytes out;
    for (size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

inline bytes repeat(const bytes& block, size_t times) {
    bytes out;
    for (size_t i = 0; i < times; ++i)
        out.insert(out.end(), block.begin(), block.end());
    return out;
}

// One algorithm's entry points, called directly (not through the library's scratch buffers).
struct cipher_calls {
    varn32cipher::key_setup_fn key_setup;
    varn32cipher::blocks_fn encrypt_blocks;
    varn32cipher::blocks_fn decrypt_blocks;

    void set_key(const bytes& key) const { key_setup(key.data(), unsigned(8 * key.size())); }
    bytes encrypt(const bytes& in) const {
        bytes out(in.size());
        encrypt_blocks(in.data(), out.data(), in.size() / 16);
        return out;
    }
    bytes decrypt(const bytes& in) const {
        bytes out(in.size());
        decrypt_blocks(in.data(), out.data(), in.size() / 16);
        return out;
    }
};

// Random keys of each length (in bytes) against a reference cipher, over 1 to 40 blocks (every
// tail of the interleaved loops) and 256 blocks (a whole 4096-byte scratch buffer), with a
// separate output and in place. reference(key, plain) gives the expected ciphertext.
using reference_cipher = std::function<bytes(const bytes& key, const bytes& plain)>;
inline void check_against_reference(const cipher_calls& calls, std::initializer_list<size_t> key_lengths,
                                    const reference_cipher& reference, uint32_t seed) {
    std::mt19937 random(seed);
    const auto random_bytes = [&](size_t n) {
        bytes out(n);
        for (uint8_t& b : out) b = uint8_t(random());
        return out;
    };
    std::vector<size_t> counts;
    for (size_t n = 1; n <= 40; ++n) counts.push_back(n);
    counts.push_back(256);

    for (size_t key_bytes : key_lengths) {
        const bytes key = random_bytes(key_bytes);
        calls.set_key(key);
        for (size_t count : counts) {
            for (bool in_place : {false, true}) {
                SCOPED_TRACE(testing::Message() << 8 * key_bytes << "-bit key, " << count << " blocks"
                                                << (in_place ? ", in place" : ""));
                const bytes plain = random_bytes(16 * count);
                const bytes expected = reference(key, plain);
                const auto run = [&](varn32cipher::blocks_fn op, const bytes& in) {
                    bytes out = in;
                    op(in_place ? out.data() : in.data(), out.data(), count);
                    return out;
                };
                const bytes sealed = run(calls.encrypt_blocks, plain);
                ASSERT_EQ(sealed, expected);
                ASSERT_EQ(run(calls.decrypt_blocks, sealed), plain);
            }
        }
    }
}

// Through the library as the program uses it: the algorithm's number, a 32-byte key, codec in
// both directions over more than one scratch buffer's worth of blocks, against the reference
// cipher of that name.
inline void check_library_codec(int algorithm, const std::string& key, const std::string& reference_name) {
    ASSERT_TRUE(varn32cipher::initialize());
    ASSERT_EQ(key.size(), 32u);
    varn32cipher::select_algorithm(algorithm);
    varn32cipher::select_key(reinterpret_cast<const unsigned char*>(key.c_str()));

    bytes data(16 * 300);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + 3);
    const bytes plain = data;
    EXPECT_EQ(varn32cipher::codec(data.data(), unsigned(data.size()), 1), 1);
    EXPECT_EQ(data, reference::encrypt_blocks(reference_name, bytes(key.begin(), key.end()), plain));
    varn32cipher::codec(data.data(), unsigned(data.size()), 0);
    EXPECT_EQ(data, plain);
}

// portable: every SIMD path off; avx2: AVX2 without AVX-512; avx512: everything detected.
enum class simd_path { portable, avx2, avx512 };

inline const char* path_name(simd_path p) {
    switch (p) {
    case simd_path::portable:
        return "Portable";
    case simd_path::avx2:
        return "Avx2";
    case simd_path::avx512:
        return "Avx512";
    }
    return "?";
}
inline void PrintTo(simd_path p, std::ostream* os) {
    *os << path_name(p);
}
inline std::string path_test_name(const testing::TestParamInfo<simd_path>& info) {
    return path_name(info.param);
}

// Forces the parameter's path for the test; a path this processor lacks is skipped.
class SimdPathTest : public testing::TestWithParam<simd_path> {
  protected:
    void SetUp() override {
        using namespace varn32cipher;
        const cpu_features& real = detected_cpu();
        switch (GetParam()) {
        case simd_path::portable:
            force_portable(true);
            break;
        case simd_path::avx2: {
            if (!real.avx2) GTEST_SKIP() << "no AVX2 on this processor";
            cpu_features only_avx2 = real;
            only_avx2.avx512 = only_avx2.vaes512 = false;
            override_features(&only_avx2);
            break;
        }
        case simd_path::avx512:
            if (!real.avx512) GTEST_SKIP() << "no AVX-512 on this processor";
            override_features(&real);
            break;
        }
    }
    void TearDown() override {
        varn32cipher::force_portable(false);
        varn32cipher::override_features(nullptr);
    }
};

} // namespace cipher_test
