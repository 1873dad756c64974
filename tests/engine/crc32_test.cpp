// CRC-32: the published check value, and every path against a bit-by-bit reference.
#include <gtest/gtest.h>

#include "codec/crc32.h"
#include "crc32_clmul.h"
#include "engine_test_support.h"

using namespace codec;

TEST(Crc32, CheckValueAndEmptyInput) {
    EXPECT_EQ(crc32_update(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32_update_portable(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32_update(0, "", 0), 0u);
}

// Lengths step by one up to 300 so every short tail is covered, then by 97 to the buffer's end;
// offsets 1, 3 and 15 start the data off any natural alignment, and each failure message prints
// offset+length.
TEST(Crc32, BothPathsMatchTheReferenceAtEveryLengthAndAlignment) {
    const auto data = engine_test::pattern(5000, 7);
    for (std::size_t offset : {0u, 1u, 3u, 15u}) {
        for (std::size_t n = 0; n + offset <= data.size(); n += (n < 300 ? 1 : 97)) {
            const uint32_t expected = engine_test::reference_crc32(data.data() + offset, n);
            ASSERT_EQ(crc32_update(0, data.data() + offset, n), expected) << offset << "+" << n;
            ASSERT_EQ(crc32_update_portable(0, data.data() + offset, n), expected) << offset << "+" << n;
        }
    }
}

#if QL_CRC32_HAVE_CLMUL
// Both carry-less widths, whichever crc32_update chooses here.
TEST(Crc32, FoldingPathsMatchTheReference) {
    const auto data = engine_test::pattern(5000, 11);
    for (std::size_t n = 64; n <= data.size(); n += (n < 1100 ? 16 : 400)) {
        // The fold functions are called with the preset 0xFFFFFFFF and their result is compared
        // without a final inversion, so the expected value is the complement of the reference CRC.
        const uint32_t expected = ~engine_test::reference_crc32(data.data() + 1, n);
        if (detail::crc32_clmul_available()) {
            ASSERT_EQ(detail::crc32_clmul_fold(0xFFFFFFFFu, data.data() + 1, n), expected) << n;
        }
        // The wide variant is only exercised from 256 bytes up, while the narrow one starts at 64.
        if (n >= 256 && detail::crc32_vpclmul_available()) {
            ASSERT_EQ(detail::crc32_vpclmul_fold(0xFFFFFFFFu, data.data() + 1, n), expected) << n;
        }
    }
}
#endif

TEST(Crc32, ChainedPiecesEqualOneRun) {
    const auto data = engine_test::pattern(200000, 3);
    const uint32_t whole = crc32_update(0, data.data(), data.size());
    uint32_t crc = 0;
    std::size_t done = 0;
    // The pieces 63, 64 and 65 straddle a 64-byte boundary; each call takes the previous result as
    // its seed, and the seven pieces cover 69,842 bytes.
    for (std::size_t piece : {1u, 63u, 64u, 65u, 4096u, 65536u, 17u}) {
        crc = crc32_update(crc, data.data() + done, piece);
        done += piece;
    }
    // The remaining 200,000 − 69,842 = 130,158 bytes go in one last call.
    crc = crc32_update(crc, data.data() + done, data.size() - done);
    EXPECT_EQ(crc, whole);
    // The single run is also held to the bit-by-bit reference, so the chained result cannot merely
    // agree with a wrong whole.
    EXPECT_EQ(whole, engine_test::reference_crc32(data.data(), data.size()));
}
