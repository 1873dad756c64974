// The ".drp" header and sealed block layout, and the engine's error texts.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "codec/errors.h"
#include "codec/format.h"

using namespace codec;
using namespace codec::format;

// The header stores the magic "drp" plus a zero byte at 0..3, a little-endian version at 4..5, the
// algorithm at 6, a zero at 7, and the hint as UTF-16 units from 8. All remaining bytes are zero.
TEST(Header, BuildsVersion2048WithAlgorithmAndHint) {
    const header_bytes h = build_header(3, u"abc");
    EXPECT_EQ(std::memcmp(h.data(), "drp\0", 4), 0);
    // The version is little-endian: 2048 is 0x0800, so byte 4 holds 0x00 and byte 5 holds 0x08.
    EXPECT_EQ(h[4], 0x00);
    EXPECT_EQ(h[5], 0x08);
    EXPECT_EQ(h[6], 3);
    EXPECT_EQ(h[7], 0);
    // Each hint unit takes two bytes, low byte first, so 'a' (0x61) is stored as 61 00.
    const uint8_t abc[] = {0x61, 0, 0x62, 0, 0x63, 0};
    EXPECT_EQ(std::memcmp(h.data() + 8, abc, 6), 0);
    // Every byte after the third hint unit must be zero up to header_size, including the unit that
    // ends the hint.
    for (std::size_t i = 14; i < header_size; ++i) EXPECT_EQ(h[i], 0) << i;
}

TEST(Header, EmptyHintIsAllZeroAndLongHintIsCutTo63Units) {
    const header_bytes empty = build_header(0, u"");
    // An empty hint leaves the whole field zero, so a reader sees a terminator at once.
    for (std::size_t i = hint_offset; i < header_size; ++i) EXPECT_EQ(empty[i], 0);

    const header_bytes cut = build_header(0, std::u16string(100, u'x'));
    // The hint field holds 64 units, and build_header keeps at most 63 of them. For a 100-unit
    // hint, unit 62 still holds 'x' and unit 63 is the terminator.
    EXPECT_EQ(get_u16(cut.data() + hint_offset + 2 * 62), u'x');
    EXPECT_EQ(get_u16(cut.data() + hint_offset + 2 * 63), 0);
    EXPECT_EQ(parse_header(cut.data()).hint, std::u16string(63, u'x'));
}

TEST(Header, ReadsAllThreeVersions) {
    struct row {
        uint16_t version;
        uint8_t algorithm_byte;
        int algorithm;
        std::size_t sealed_offset;
        std::u16string hint;
    };
    const row rows[] = {
        {0x0200, 3, 0, 6, u""},     // version 512: always AES, no hint, even with a byte at 6
        {0x0400, 3, 3, 8, u""},     // version 1024: Serpent, no hint
        {0x0800, 1, 1, 136, u"hi"}, // version 2048
        {0x0800, 0xFF, -1, 136, u"hi"}, // the byte is signed; the library maps -1 to AES
    };
    for (const row& r : rows) {
        // Each row writes the same bytes at 6 and 8..11. Only the version decides which of them
        // parse_header reads: version 512 ignores byte 6, and versions 512 and 1024 ignore the
        // hint units.
        uint8_t bytes[header_size] = {'d', 'r', 'p', 0};
        put_u16(bytes + 4, r.version);
        bytes[6] = r.algorithm_byte;
        put_u16(bytes + 8, u'h');
        put_u16(bytes + 10, u'i');
        const header_info info = parse_header(bytes);
        EXPECT_EQ(info.version, r.version);
        // The algorithm byte is read as signed, so 0xFF comes back as -1 rather than 255.
        EXPECT_EQ(info.algorithm, r.algorithm) << r.version;
        EXPECT_EQ(info.sealed_offset, r.sealed_offset);
        EXPECT_EQ(info.hint, r.hint);
    }
}

TEST(Header, HintWithoutTerminatorEndsWithTheField) {
    header_bytes h = build_header(0, u"");
    // All 64 units are non-zero, so no terminator exists. The parser has to stop at the field's
    // end and return all 64 units.
    for (std::size_t i = 0; i < 64; ++i) put_u16(h.data() + hint_offset + 2 * i, u'z');
    EXPECT_EQ(parse_header(h.data()).hint, std::u16string(64, u'z'));
}

TEST(Header, RefusesForeignMagicAndUnknownVersions) {
    struct row {
        const char* magic;
        uint16_t version;
        int error;
    };
    const row rows[] = {
        {"DRP", 0x0800, err_invalid_file}, {"drq", 0x0800, err_invalid_file},
        {"", 0x0800, err_invalid_file},    {"drp", 0x0600, err_version},
        {"drp", 0x0000, err_version},      {"drp", 0x0801, err_version},
    };
    for (const row& r : rows) {
        uint8_t bytes[header_size] = {};
        // Only the visible characters are copied, and the zeroed buffer supplies byte 3. "drp"
        // therefore forms a valid magic, while "" leaves four zero bytes.
        std::memcpy(bytes, r.magic, std::strlen(r.magic));
        put_u16(bytes + 4, r.version);
        try {
            parse_header(bytes);
            ADD_FAILURE() << r.magic << " " << r.version;
        } catch (const err_exception& e) {
            // A wrong magic is reported as an invalid file before the version is looked at. A
            // correct magic with any version other than 0x0200, 0x0400 or 0x0800 is reported as an
            // unknown version.
            EXPECT_EQ(e.code(), r.error) << r.magic << " " << r.version;
        }
    }
    // The fourth magic byte is part of the check: "drpx" with a valid version still throws.
    uint8_t magic_without_zero[header_size] = {'d', 'r', 'p', 'x', 0x00, 0x08};
    EXPECT_THROW(parse_header(magic_without_zero), err_exception);
}

TEST(SealedBlock, FieldsLandAtTheirOffsetsAndKeepTheFiller) {
    uint8_t block[sealed_size];
    // Filling the block with 0xAB makes every byte that the writers touch, or leave alone,
    // visible.
    std::memset(block, 0xAB, sizeof block);
    sealed_fields f;
    f.stored_name = u"report.doc";
    f.plain_size = 17;
    // 17 bytes of plain data round up to two 16-byte blocks, so data_size is 32.
    f.data_size = data_size_for(17);
    f.checksum = 0xCBF43926;
    write_sealed_fields(block, f);
    const std::u16string verifier = u"09b30180a9fe1b463e7727d2315f3231";
    write_sealed_verifier(block, verifier.c_str());

    EXPECT_EQ(get_u16(block + 0), u'r');
    EXPECT_EQ(get_u16(block + 2 * 10), 0);
    EXPECT_EQ(block[2 * 11], 0xAB); // bytes after the name's terminator stay random
    // The three 32-bit fields sit at 520, 524 and 528, after the 260-unit name area (bytes
    // 0..519).
    EXPECT_EQ(get_u32(block + 520), 17u);
    EXPECT_EQ(get_u32(block + 524), 32u);
    EXPECT_EQ(get_u32(block + 528), 0xCBF43926u);
    EXPECT_EQ(get_u16(block + 532), u'0');
    EXPECT_EQ(get_u16(block + 532 + 64), 0);
    // The verifier's 32 units fill 532..595 and its terminator fills 596..597. Filler from 598 to
    // sealed_size must survive.
    for (std::size_t i = 598; i < sealed_size; ++i) EXPECT_EQ(block[i], 0xAB);

    const sealed_fields back = read_sealed_fields(block);
    EXPECT_EQ(back.stored_name, u"report.doc");
    EXPECT_EQ(back.plain_size, 17u);
    EXPECT_EQ(back.data_size, 32u);
    EXPECT_EQ(back.checksum, 0xCBF43926u);
    EXPECT_TRUE(sealed_verifier_matches(block, verifier.c_str()));
    std::u16string other = verifier;
    // Only the last unit changes ('1' to '0'), yet the comparison must fail.
    other[31] = u'0';
    EXPECT_FALSE(sealed_verifier_matches(block, other.c_str()));
    put_u16(block + 532 + 64, u'x'); // no terminator: never equal
    EXPECT_FALSE(sealed_verifier_matches(block, verifier.c_str()));
}

TEST(SealedBlock, DataSizeRoundsUpToBlocks) {
    EXPECT_EQ(data_size_for(0), 0u);
    // Sizes round up to a whole number of 16-byte blocks. 0 stays 0, 1 and 16 give 16, and 17
    // gives 32.
    EXPECT_EQ(data_size_for(1), 16u);
    EXPECT_EQ(data_size_for(16), 16u);
    EXPECT_EQ(data_size_for(17), 32u);
    // At max_plain_size the rounded size is 0xFFFFFFF0, the highest multiple of 16 a uint32_t
    // holds, so the rounding does not wrap.
    EXPECT_EQ(data_size_for(static_cast<uint32_t>(max_plain_size)), 0xFFFFFFF0u);
}

TEST(Errors, MessagesAndFormattedTexts) {
    const char16_t* expected[] = {u"OK",
                                  u"File no access",
                                  u"File open error",
                                  u"File overwrite error",
                                  u"File exists already",
                                  u"Invalid Quenderlock file (corrupted?)",
                                  u"Unsupported file version",
                                  u"Invalid password",
                                  u"Invalid checksum (file corrupted?)",
                                  u"Cancelled"};
    // Codes 0 to 9 index the table above in order. An empty detail adds no bracketed suffix to
    // error_text.
    for (int code = 0; code <= 9; ++code) {
        EXPECT_EQ(std::u16string(error_message(code)), expected[code]);
        EXPECT_EQ(error_text(code, u""), expected[code]);
    }
    // A non-empty detail is appended after one space, in square brackets.
    EXPECT_EQ(error_text(4, u"/docs/report.drp"), u"File exists already [/docs/report.drp]");
    EXPECT_EQ(err_exception(err_checksum, u"/x").text(), u"Invalid checksum (file corrupted?) [/x]");
    // Codes below zero, or at error_code_count, give an empty message instead of failing.
    EXPECT_EQ(std::u16string(error_message(-1)), u"");
    EXPECT_EQ(std::u16string(error_message(error_code_count)), u"");
    // A 9000-unit detail makes error_text longer than error_text_limit, so the text is cut to
    // exactly that length.
    EXPECT_EQ(error_text(2, std::u16string(9000, u'p')).size(), error_text_limit);
}

TEST(Errors, AnErrorIsAStandardExceptionThatKeepsItsCode)
{
    // A detail that is not valid UTF-8 on the way out stays out of what().
    try {
        throw err_exception(err_write, u"/disk/\xDCFF" u"name");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "File write error");
        // Catching the error as std::exception keeps its dynamic type, so the engine's code can be
        // recovered with dynamic_cast.
        const auto* error = dynamic_cast<const err_exception*>(&e);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->code(), err_write);
        // code() returns the error_code enumeration itself, not an int, which is checked at
        // compile time.
        static_assert(std::is_same_v<decltype(error->code()), error_code>);
    }
    // An out-of-range code gives an empty what(), matching error_message.
    EXPECT_STREQ(err_exception(static_cast<error_code>(error_code_count)).what(), "");
}
