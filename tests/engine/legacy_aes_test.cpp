// The engine's own AES-256 decryption for version-512 files.
#include <gtest/gtest.h>

#include <vector>

#include "codec/transform.h"
#include "engine_test_support.h"
#include "legacy_aes.h"

using namespace codec;

TEST(LegacyAes, DecryptsTheFips197Example) {
    std::vector<uint8_t> key(32);
    // The key is the bytes 0 to 31, in order.
    for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> block = {0x8e, 0xa2, 0xb7, 0xca, 0x51, 0x67, 0x45, 0xbf,
                                  0xea, 0xfc, 0x49, 0x90, 0x4b, 0x49, 0x60, 0x89};
    uint32_t schedule[legacy_aes::schedule_words];
    legacy_aes::expand_decryption_key(key.data(), schedule);
    legacy_aes::decrypt_blocks(schedule, block.data(), 1);
    // The expected plain block is 00, 11, 22 and so on up to ff: byte i is i times 0x11.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], static_cast<uint8_t>(i * 0x11)) << i;
}

TEST(LegacyAes, MatchesAnIndependentAes256OnManyBlocks) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        const auto key = engine_test::pattern(32, seed);
        const auto plain = engine_test::pattern(16 * 64, seed + 100);
        // Passing true makes the test helper encrypt. decrypt_blocks must undo it over 64 blocks
        // for each of four keys.
        auto data = engine_test::aes256(key, plain, true);
        uint32_t schedule[legacy_aes::schedule_words];
        legacy_aes::expand_decryption_key(key.data(), schedule);
        // The count is in 16-byte blocks, not bytes.
        legacy_aes::decrypt_blocks(schedule, data.data(), data.size() / 16);
        EXPECT_EQ(data, plain) << seed;
    }
}

TEST(LegacyAes, LegacyRowDecryptsWholeBlocksAndIgnoresTheDirection) {
    const auto key = engine_test::pattern(32, 9);
    const auto plain = engine_test::pattern(48, 10);
    // The legacy key must be loaded before row_legacy is selected. current_buffer_transform then
    // decrypts with it.
    ASSERT_TRUE(load_legacy_key(key.data()));
    select_transform_row(row_legacy);
    // Both direction values must decrypt, because the legacy row only ever reads old files.
    for (int direction : {0, 1}) {
        auto data = engine_test::aes256(key, plain, true);
        data.push_back(0x5A); // a trailing partial block stays untouched
        current_buffer_transform(data.data(), static_cast<uint32_t>(data.size()), direction);
        EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 48), plain);
        EXPECT_EQ(data.back(), 0x5A);
    }
    // The row selection and the loaded key outlive this test, so both are reset for the tests that
    // follow.
    select_transform_row(row_library);
    clear_legacy_key();
}
