// Key, name digest and verifier derived from a password.
#include <gtest/gtest.h>

#include <string>

#include "codec/key_derivation.h"
#include "engine_test_support.h"

using namespace codec;

namespace {

// Reads the buffer as UTF-16 text up to its first zero unit, so the derived buffers must carry a
// terminator.
std::u16string text_of(const SafeBuffer& b) { return std::u16string(reinterpret_cast<const char16_t*>(b.data())); }

} // namespace

TEST(KeyDerivation, DerivesDigestVerifierAndKeyFromUtf16Units) {
    struct row {
        std::u16string password;
        std::u16string digest;
        std::u16string verifier;
    };
    // Each row pairs a password (ASCII, empty, or with non-ASCII letters) with its expected
    // 32-digit hex digest and verifier texts.
    const row rows[] = {
        {u"secret", u"098b021580ff4c0248f029e427f0bc1a", u"091b7f9ea54d27496b28613b72c5976b"},
        {u"", u"d41d8cd98f00b204e9800998ecf8427e", u"fe2eb725a5340cae1da8dd74345a4565"},
        {u"p\u00e4ssw\u00f6rd", u"5635299b0882ffccd11e311d65a7ccf1", u"7f24c9ea985c5944e9524135dabaf9f0"},
    };
    for (const row& r : rows) {
        derived_keys keys;
        engine_test::derive(r.password, keys);
        EXPECT_EQ(text_of(keys.name_digest), r.digest);
        EXPECT_EQ(text_of(keys.verifier), r.verifier);
        // The key holds the digest's hex digits as single bytes: each UTF-16 unit of the digest
        // narrowed to one char, ending in a zero byte.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(keys.key_bytes())),
                  std::string(r.digest.begin(), r.digest.end()));
        // The key buffer has derived_text_size bytes whatever the password's length.
        EXPECT_EQ(keys.key.size(), derived_text_size);
    }
}

TEST(KeyDerivation, OneCharacterChangesKeyAndVerifier) {
    derived_keys a, b;
    engine_test::derive(u"secret", a);
    engine_test::derive(u"secreT", b);
    EXPECT_NE(text_of(a.verifier), text_of(b.verifier));
    EXPECT_NE(std::string(reinterpret_cast<const char*>(a.key_bytes())),
              std::string(reinterpret_cast<const char*>(b.key_bytes())));
}

TEST(KeyDerivation, RefusesAPasswordLongerThanItsBufferAndZeroWipes) {
    engine_test::password_buffer p(u"abc");
    derived_keys keys;
    // Passing the buffer's full size as the unit count, with 0 as the third argument, makes
    // derivation fail and leaves the keys not ready.
    EXPECT_FALSE(derive_keys(p.buffer, p.buffer.size(), 0, keys));
    EXPECT_FALSE(keys.ready());
    ASSERT_TRUE(derive_keys(p.buffer, p.units, 3, keys));
    // zero() must wipe every one of the derived_text_size key bytes, not only the text before its
    // terminator.
    keys.zero();
    for (uint32_t i = 0; i < derived_text_size; ++i) ASSERT_EQ(keys.key.data()[i], 0);
}
