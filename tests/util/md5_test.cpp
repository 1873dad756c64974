/*
 * Checks the MD5 helpers: get_buf_md5 on whole buffers, md5_context fed piece by piece,
 * get_file_md5 on files and get_buf_md5_sb on SafeBuffer objects. Each yields 32 lower-case hex
 * digits, and the file and SafeBuffer forms append them to existing text. OpenSSL's EVP digest
 * serves as the reference for random data.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "varn32/md5.h"

namespace {

std::u16string md5_of(const std::string& data)
{
    std::u16string text;
    get_buf_md5(data.data(), data.size(), text);
    return text;
}

std::u16string openssl_md5(const std::vector<std::uint8_t>& data)
{
    unsigned char digest[16];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), digest, &n, EVP_md5(), nullptr);
    // Two lower-case hex digits per byte, high nibble first, the same form the helpers write.
    static const char hex[] = "0123456789abcdef";
    std::u16string text;
    for (unsigned i = 0; i < n; ++i) {
        text.push_back(char16_t(hex[digest[i] >> 4]));
        text.push_back(char16_t(hex[digest[i] & 15]));
    }
    return text;
}

TEST(Md5, Rfc1321TestSuite)
{
    struct row { std::string input; const char16_t* digest; };
    const row rows[] = {
        {"", u"d41d8cd98f00b204e9800998ecf8427e"},
        {"a", u"0cc175b9c0f1b6a831c399e269772661"},
        {"abc", u"900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", u"f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", u"c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", u"d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         u"57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(md5_of(r.input), r.digest) << r.input;
}

TEST(Md5, AgreesWithOpenSslAtEveryPaddingBoundaryAndSplit)
{
    // A fixed seed makes the data and piece sizes the same on every run.
    std::mt19937 rng(1321);
    // 55 bytes plus the padding byte and the 8 length bytes fill exactly 64, while 56 need a
    // second block; 119 and 120 repeat that edge one block later, and the other lengths sit on or
    // beside block multiples.
    for (std::size_t length : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 4096, 100003}) {
        std::vector<std::uint8_t> data(length);
        for (auto& b : data)
            b = std::uint8_t(rng());
        std::u16string whole;
        get_buf_md5(data.data(), data.size(), whole);
        EXPECT_EQ(whole, openssl_md5(data)) << length;

        // Fed in uneven pieces, the digest is the same.
        md5_context md5;
        for (std::size_t pos = 0; pos < length;) {
            // Pieces of 1 to 97 bytes straddle block edges, and the last is cut to what remains.
            const std::size_t piece = std::min<std::size_t>(length - pos, 1 + rng() % 97);
            md5.update(data.data() + pos, piece);
            pos += piece;
        }
        std::uint8_t digest[16];
        md5.finish(digest);
        std::u16string pieces;
        static const char hex[] = "0123456789abcdef";
        for (auto b : digest) {
            pieces.push_back(char16_t(hex[b >> 4]));
            pieces.push_back(char16_t(hex[b & 15]));
        }
        EXPECT_EQ(pieces, whole) << length;
    }
}

TEST(Md5, FilesAppendToTheText)
{
    temp_dir dir;
    dir.write("abc", "abc");
    dir.write("empty", "");
    std::u16string text = u"prefix:";
    // The digest goes after the existing text, not in its place.
    ASSERT_TRUE(get_file_md5(dir.wide("abc"), text));
    EXPECT_EQ(text, u"prefix:900150983cd24fb0d6963f7d28e17f72");
    text.clear();
    ASSERT_TRUE(get_file_md5(dir.wide("empty"), text));
    EXPECT_EQ(text, u"d41d8cd98f00b204e9800998ecf8427e");

    // Larger than any read chunk.
    std::vector<std::uint8_t> big(3 * 1024 * 1024 + 17);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = std::uint8_t(i * 7 + (i >> 11));
    dir.write("big", std::string(big.begin(), big.end()));
    text.clear();
    ASSERT_TRUE(get_file_md5(dir.wide("big"), text));
    EXPECT_EQ(text, openssl_md5(big));
}

TEST(Md5, UnreadableFilesLeaveTheTextAlone)
{
    temp_dir dir;
    dir.mkdir("folder");
    std::u16string text = u"kept";
    EXPECT_FALSE(get_file_md5(dir.wide("missing"), text));
    EXPECT_FALSE(get_file_md5(dir.wide("folder"), text));   // opens, but cannot be read
    EXPECT_EQ(text, u"kept");
}

TEST(Md5, SecureBuffers)
{
    SafeBuffer input, output;
    ASSERT_TRUE(input.Allocate(4096));
    ASSERT_TRUE(output.Allocate(4096));
    std::memcpy(input.data(), "abcdef", 6);
    auto* text = reinterpret_cast<char16_t*>(output.data());
    text[0] = 0;
    // Only 3 of the 6 bytes are hashed, so the digest is that of "abc"; the output is read as
    // zero-terminated UTF-16.
    ASSERT_TRUE(get_buf_md5_sb(input, 3, output));
    EXPECT_EQ(std::u16string(text), u"900150983cd24fb0d6963f7d28e17f72");
    ASSERT_TRUE(get_buf_md5_sb(input, 0, output));   // appended
    EXPECT_EQ(std::u16string(text), u"900150983cd24fb0d6963f7d28e17f72d41d8cd98f00b204e9800998ecf8427e");

    EXPECT_FALSE(get_buf_md5_sb(input, 4097, output));   // beyond the input
    SafeBuffer small;
    ASSERT_TRUE(small.Allocate(64));   // 32 characters: no room for 32 more and the terminator
    reinterpret_cast<char16_t*>(small.data())[0] = 0;
    EXPECT_FALSE(get_buf_md5_sb(input, 3, small));
    // On failure the output's terminator is left untouched.
    EXPECT_EQ(reinterpret_cast<char16_t*>(small.data())[0], 0);
}

} // namespace
