// The shared library as its users see it: six C exports found by name, one global state.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace {

// Each pointer's type must match the library's C function exactly, since the cast in find cannot
// check it.
struct exports {
    void* handle = nullptr;
    bool (*initialize)() = nullptr;
    void (*select_algorithm)(int) = nullptr;
    void (*select_key)(const unsigned char*) = nullptr;
    void (*select_key_bits)(const unsigned char*, unsigned) = nullptr;
    int (*get_selected_algorithm)() = nullptr;
    int (*codec)(unsigned char*, unsigned, int) = nullptr;
    void (*codec_128bit_block)(unsigned char*, int) = nullptr;
};

// An ASSERT inside this void helper returns only from find. SetUpTestSuite therefore goes on
// looking up the other names after one is missing.
template <typename F> void find(void* handle, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    ASSERT_NE(f, nullptr) << name;
}

class CipherLibrary : public ::testing::Test {
protected:
    // Static, so the library is loaded once and shared by every test. Its global state, meaning
    // the selected algorithm and the keys, carries from test to test, so each test selects what it
    // relies on.
    static exports lib;

    static void SetUpTestSuite() {
        // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here rather
        // than at the first call. RTLD_LOCAL keeps the library's symbols out of the global
        // namespace.
        lib.handle = dlopen(VARN32CIPHER_SO, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib.handle, nullptr) << dlerror();
        find(lib.handle, "initialize", lib.initialize);
        find(lib.handle, "select_algorithm", lib.select_algorithm);
        find(lib.handle, "select_key", lib.select_key);
        find(lib.handle, "select_key_bits", lib.select_key_bits);
        find(lib.handle, "get_selected_algorithm", lib.get_selected_algorithm);
        find(lib.handle, "codec", lib.codec);
        find(lib.handle, "codec_128bit_block", lib.codec_128bit_block);
    }

    // These checks fail each test if the suite setup did not load the library, instead of calling
    // through null pointers. initialize runs before every test.
    void SetUp() override {
        ASSERT_NE(lib.handle, nullptr) << "the cipher library did not load";
        ASSERT_NE(lib.initialize, nullptr);
        ASSERT_TRUE(lib.initialize());
    }

    // A NUL-terminated 32-byte key of non-zero bytes, as the engine passes.
    static std::array<unsigned char, 33> key(unsigned char first) {
        // k{} zeroes all 33 bytes, so k[32] stays the terminator. Every first value used below
        // keeps first + 31 under 256, so no earlier byte is zero.
        std::array<unsigned char, 33> k{};
        for (int i = 0; i < 32; ++i) k[i] = static_cast<unsigned char>(first + i);
        return k;
    }
};
exports CipherLibrary::lib;

TEST_F(CipherLibrary, AesIsSelectedAfterLoad) {
    EXPECT_EQ(lib.get_selected_algorithm(), 0);
}

TEST_F(CipherLibrary, OutOfRangeIdentifiersSelectAes) {
    // Selecting 3 beforehand makes the check meaningful. If an invalid id were simply ignored, the
    // selection would stay 3 rather than become 0.
    for (int id : {4, -1, 1000}) {
        lib.select_algorithm(3);
        lib.select_algorithm(id);
        EXPECT_EQ(lib.get_selected_algorithm(), 0) << id;
    }
    for (int id = 0; id < 4; ++id) {
        lib.select_algorithm(id);
        EXPECT_EQ(lib.get_selected_algorithm(), id);
    }
}

// select_key reads a NUL-terminated key, so vectors whose keys hold zero bytes (FIPS-197 C.3)
// are checked in the per-algorithm tests; here the single-block path round-trips.
TEST_F(CipherLibrary, SingleBlockRoundTrip) {
    lib.select_algorithm(0);
    auto k = key(1);
    lib.select_key(k.data());
    unsigned char block[16];
    for (int i = 0; i < 16; ++i) block[i] = static_cast<unsigned char>(0x11 * i);
    unsigned char copy[16];
    memcpy(copy, block, 16);
    lib.codec_128bit_block(block, 1);
    // Direction 1 encrypts and 0 decrypts. This inequality rules out a no-op before the round trip
    // is compared.
    EXPECT_NE(memcmp(block, copy, 16), 0);
    lib.codec_128bit_block(block, 0);
    EXPECT_EQ(memcmp(block, copy, 16), 0);
}

TEST_F(CipherLibrary, LengthZeroChangesNothing) {
    unsigned char byte = 0xAB;
    // A zero length still reports success (1) and leaves the byte as it was.
    EXPECT_EQ(lib.codec(&byte, 0, 1), 1);
    EXPECT_EQ(byte, 0xAB);
}

TEST_F(CipherLibrary, BytesBeyondWholeBlocksAreUntouched) {
    lib.select_algorithm(0);
    auto k = key(7);
    lib.select_key(k.data());
    std::vector<unsigned char> data(40, 0x42);
    // 20 bytes is one whole block plus 4. Only bytes 0 to 15 may change, so the 4 leftover bytes
    // inside the length stay 0x42, and so does everything past it.
    EXPECT_EQ(lib.codec(data.data(), 20, 1), 1);
    for (size_t i = 16; i < data.size(); ++i) EXPECT_EQ(data[i], 0x42) << i;
}

// Every algorithm: ECB equality of equal blocks, direction from the low byte only, and codec over
// many scratch-buffer passes equal to block-by-block processing.
TEST_F(CipherLibrary, CodecEqualsBlockByBlockForEveryAlgorithm) {
    for (int id = 0; id < 4; ++id) {
        SCOPED_TRACE(id);
        lib.select_algorithm(id);
        auto k = key(static_cast<unsigned char>(0x21 + id));
        lib.select_key(k.data());

        unsigned char two[32];
        // The two halves are identical plaintext blocks. Each block is encrypted on its own with
        // no chaining, so the two ciphertext halves must match.
        for (int i = 0; i < 16; ++i) two[i] = two[16 + i] = static_cast<unsigned char>(i * 7);
        lib.codec(two, 32, 1);
        EXPECT_EQ(memcmp(two, two + 16, 16), 0);

        // 3 * 4096 + 48 bytes is 771 blocks, which is three full 4096-byte scratch passes plus 3
        // blocks.
        std::vector<unsigned char> plain(3 * 4096 + 48);
        // i * 131 alone repeats every 256 bytes; the i / 251 term breaks that period.
        for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<unsigned char>(i * 131 + i / 251);
        std::vector<unsigned char> bulk = plain, single = plain;
        lib.codec(bulk.data(), static_cast<unsigned>(bulk.size()), 1);
        // 0x301 has low byte 1, so it encrypts, and its higher bits must be ignored. Bulk and
        // single-block results agree only if codec treats blocks independently across scratch
        // passes.
        for (size_t off = 0; off < single.size(); off += 16) lib.codec_128bit_block(single.data() + off, 0x301);
        EXPECT_EQ(bulk, single);
        EXPECT_NE(bulk, plain);

        lib.codec(bulk.data(), static_cast<unsigned>(bulk.size()), 256); // low byte 0: decrypt
        EXPECT_EQ(bulk, plain);
        for (size_t off = 0; off < single.size(); off += 16) lib.codec_128bit_block(single.data() + off, 0);
        EXPECT_EQ(single, plain);
    }
}

// The first loop records each algorithm's ciphertext under its own key. The reverse loop reselects
// each algorithm without setting a key again, so a match shows one algorithm's key setup did not
// overwrite another's schedule.
TEST_F(CipherLibrary, EachAlgorithmKeepsItsScheduleAcrossSwitches) {
    unsigned char reference[4][16];
    for (int id = 0; id < 4; ++id) {
        lib.select_algorithm(id);
        auto k = key(static_cast<unsigned char>(0x40 + 5 * id));
        lib.select_key(k.data());
        memset(reference[id], 0x5C, 16);
        lib.codec_128bit_block(reference[id], 1);
    }
    for (int id = 3; id >= 0; --id) {
        lib.select_algorithm(id);
        unsigned char block[16];
        memset(block, 0x5C, 16);
        lib.codec_128bit_block(block, 1);
        EXPECT_EQ(memcmp(block, reference[id], 16), 0) << id;
    }
}

// Raw 256-bit keys (the authenticated format's) may hold 0 bytes anywhere: every byte counts,
// and the text form of the same key gives the same result.
TEST_F(CipherLibrary, RawKeysKeepEveryByteZerosIncluded) {
    for (int id = 0; id < 4; ++id) {
        lib.select_algorithm(id);
        // The key is always exactly 256 bits and the block starts all zero, so results differ only
        // through the key.
        const auto encrypt_with = [&](const unsigned char* k) {
            std::array<unsigned char, 16> block{};
            lib.select_key_bits(k, 256);
            lib.codec_128bit_block(block.data(), 1);
            return block;
        };
        auto a = key(0x30);
        // Flipping the last byte (b) and the byte right after the zero (c) must each change the
        // ciphertext. That shows bytes after a zero still count.
        a[0] = 0; // a text key would end here
        auto b = a;
        b[31] ^= 1;
        auto c = a;
        c[1] ^= 1;
        EXPECT_NE(encrypt_with(a.data()), encrypt_with(b.data())) << id;
        EXPECT_NE(encrypt_with(a.data()), encrypt_with(c.data())) << id;

        // 0x41 to 0x60 holds no zero byte, so select_key reads the same 32 bytes that
        // select_key_bits gets with 256 bits.
        const auto text = key(0x41); // no 0 byte: both forms agree
        const auto raw = encrypt_with(text.data());
        std::array<unsigned char, 16> block{};
        lib.select_key(text.data());
        lib.codec_128bit_block(block.data(), 1);
        EXPECT_EQ(block, raw) << id;
    }
}

TEST_F(CipherLibrary, InitializeAgainKeepsWorking) {
    // These two calls come on top of the one in SetUp; key setup and a round trip on a zero block
    // must still work afterwards.
    ASSERT_TRUE(lib.initialize());
    ASSERT_TRUE(lib.initialize());
    lib.select_algorithm(0);
    auto k = key(3);
    lib.select_key(k.data());
    unsigned char block[16] = {};
    lib.codec_128bit_block(block, 1);
    lib.codec_128bit_block(block, 0);
    for (unsigned char c : block) EXPECT_EQ(c, 0);
}

} // namespace
