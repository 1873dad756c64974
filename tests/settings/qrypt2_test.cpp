/*
 * Tests varn32qrypt's file protection. qrypt2 toggles a file between its clear and protected forms
 * using a 32-byte key file, qrypt2.key, which it creates beside the file for the owner only. A
 * protected file is the magic, a nonce, the scrambled text and a tag. Damaged files are rejected,
 * and key or file problems fail, both without touching the file. default_binding ties protection
 * to the owner's uid and to a purpose taken from the file's name. qrypt_apply, qrypt_write and
 * qrypt_read take that binding explicitly, and the last two work from and into memory.
 */
#include <filesystem>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "temp_folder.h"
#include "varn32qrypt/qrypt2.h"

namespace {

namespace fs = std::filesystem;
using varn32qrypt::qrypt_outcome;

// The first 8 bytes of every protected file.
const std::string magic("\x89QRYPT2\n", 8);
// 8 bytes of magic, a 12-byte nonce and a 16-byte tag, so an empty text protects to 36 bytes.
constexpr size_t overhead = 8 + 12 + 16;

std::string random_bytes(size_t n) {
    // The fixed seed gives the same bytes on every run.
    std::mt19937 gen(7);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen());
    return s;
}

class Qrypt2Test : public temp_folder_test {};

TEST_F(Qrypt2Test, RoundTripRestoresEveryByteAndHidesTheText) {
    const std::string secret = "[FOLDER 001]\nPassword=correct horse battery\n";
    // The contents include an empty text, 100000 random bytes, and a single byte equal to the
    // magic's first byte, which must still be scrambled as plain text.
    const std::vector<std::string> contents = {"", secret, random_bytes(100000), std::string(1, '\x89')};
    for (const auto& plain : contents) {
        const std::string file = path("encryptfolders.dat");
        write_text(file, plain);
        ASSERT_EQ(qrypt2(file), qrypt_outcome::scrambled);
        const std::string scrambled = read_text(file);
        // For example, 100000 bytes become 100036.
        EXPECT_EQ(scrambled.size(), plain.size() + overhead);
        EXPECT_EQ(scrambled.substr(0, 8), magic);
        if (plain == secret) {
            EXPECT_EQ(scrambled.find("correct horse"), std::string::npos);
        }

        ASSERT_EQ(qrypt2(file), qrypt_outcome::restored);
        EXPECT_EQ(read_text(file), plain);
    }
}

TEST_F(Qrypt2Test, KeyFileIsCreatedOnceForTheOwnerOnly) {
    const std::string file = path("encryptfolders.dat");
    write_text(file, "a");
    ASSERT_EQ(qrypt2(file), qrypt_outcome::scrambled);
    struct stat st{};
    ASSERT_EQ(stat(path("qrypt2.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    // The key must be owned by the effective user, be exactly 32 bytes long, and be reused on the
    // next call.
    EXPECT_EQ(st.st_uid, geteuid());
    const std::string key = read_text(path("qrypt2.key"));

    ASSERT_EQ(qrypt2(file), qrypt_outcome::restored);
    EXPECT_EQ(read_text(path("qrypt2.key")), key);
    // Nothing else is left behind: no temporary files.
    EXPECT_EQ(entries_in_folder(), 2);
}

TEST_F(Qrypt2Test, PlainContentsAreOverwrittenWhenProtected) {
    // A second name for the file keeps its old contents reachable after the replacement.
    const std::string file = path("encryptfolders.dat");
    write_text(file, "Password=secret\n");
    fs::create_hard_link(file, path("old-contents"));
    ASSERT_EQ(qrypt2(file), qrypt_outcome::scrambled);
    // The 16 zero bytes are the length of "Password=secret\n": the clear bytes are overwritten in
    // place before the file is replaced, so the hard link now reads zeros.
    EXPECT_EQ(read_text(path("old-contents")), std::string(16, '\0'));
}

TEST_F(Qrypt2Test, EachProtectionUsesAFreshNonce) {
    const std::string file = path("encryptfolders.dat");
    write_text(file, "same text");
    ASSERT_EQ(qrypt2(file), qrypt_outcome::scrambled);
    const std::string first = read_text(file);
    ASSERT_EQ(qrypt2(file), qrypt_outcome::restored);
    ASSERT_EQ(qrypt2(file), qrypt_outcome::scrambled);
    // The same text protected twice gives different bytes.
    EXPECT_NE(read_text(file), first);
}

TEST_F(Qrypt2Test, TamperedFileIsRejectedAndLeftAsItWas) {
    struct tamper_case {
        const char* what;
        std::function<void(std::string&)> change;
    };
    const std::vector<tamper_case> cases = {
        {"nonce bit", [](std::string& s) { s[10] ^= 1; }},
        {"ciphertext bit", [](std::string& s) { s[8 + 12 + 3] ^= 0x40; }},
        {"tag bit", [](std::string& s) { s.back() ^= 0x80; }},
        {"one byte cut", [](std::string& s) { s.pop_back(); }},
        {"one byte added", [](std::string& s) { s.push_back('x'); }},
        {"only the header left", [](std::string& s) { s.resize(20); }},
        {"only the magic left", [](std::string& s) { s.resize(8); }},
        {"plain text pasted after the magic",
         [](std::string& s) { s = s.substr(0, 8) + "[Header]\nFileVersion=0.9\n[FOLDER 001]\nPath=/x\n"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("encryptfolders.dat");
        write_text(file, "[Header]\nFileVersion=0.9\n");
        ASSERT_EQ(qrypt2(file), qrypt_outcome::scrambled);
        std::string bytes = read_text(file);
        c.change(bytes);
        write_text(file, bytes);
        EXPECT_EQ(qrypt2(file), qrypt_outcome::rejected);
        // A rejected file is left exactly as it was found.
        EXPECT_EQ(read_text(file), bytes);
    }
}

TEST_F(Qrypt2Test, FileCopiedToAnotherUsersDataFolderDoesNotOpenThere) {
    fs::create_directory(path("alice"));
    fs::create_directory(path("bob"));
    const std::string alices = path("alice/encryptfolders.dat");
    const std::string bobs = path("bob/encryptfolders.dat");
    write_text(path("bob/other.dat"), "bob has his own key");
    // Protecting a file in bob's folder first gives bob a key of his own.
    ASSERT_EQ(qrypt2(path("bob/other.dat")), qrypt_outcome::scrambled);

    write_text(alices, "Password=alice's secret\n");
    ASSERT_EQ(qrypt2(alices), qrypt_outcome::scrambled);
    fs::copy_file(alices, bobs);
    EXPECT_EQ(qrypt2(bobs), qrypt_outcome::rejected);

    // Copied together with the key file, the file still belongs to its owner's uid ...
    const auto alice = varn32qrypt::default_binding(alices);
    auto someone_else = alice;
    someone_else.owner_uid = alice.owner_uid + 1;
    // Even with the right key, a different owner uid is rejected.
    EXPECT_EQ(varn32qrypt::qrypt_apply(alices, someone_else), qrypt_outcome::rejected);
    // ... and to its own name.
    auto renamed = alice;
    // A purpose taken from another file name is rejected too; only the original binding restores
    // the text.
    renamed.purpose = varn32qrypt::default_binding(path("alice/bookmarks.ini")).purpose;
    EXPECT_EQ(varn32qrypt::qrypt_apply(alices, renamed), qrypt_outcome::rejected);
    EXPECT_EQ(varn32qrypt::qrypt_apply(alices, alice), qrypt_outcome::restored);
    EXPECT_EQ(read_text(alices), "Password=alice's secret\n");
}

TEST_F(Qrypt2Test, UnusableKeyFileOrDataFileFailsWithoutTouchingTheFile) {
    struct failure_case {
        const char* what;
        std::function<void(const std::string& key)> prepare;
    };
    const std::vector<failure_case> cases = {
        {"key readable by group", [](const std::string& key) { chmod(key.c_str(), 0640); }},
        {"key of the wrong length", [](const std::string& key) { write_text(key, "short"); }},
        {"key is a folder",
         [](const std::string& key) {
             fs::remove(key);
             fs::create_directory(key);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("encryptfolders.dat");
        write_text(file, "plain");
        ASSERT_EQ(qrypt2(file), qrypt_outcome::scrambled);
        const std::string bytes = read_text(file);
        c.prepare(path("qrypt2.key"));
        // These are failures, not rejections: the key cannot be used, so nothing is said about the
        // file, and it stays as it was.
        EXPECT_EQ(qrypt2(file), qrypt_outcome::failed);
        EXPECT_EQ(read_text(file), bytes);
        // remove_all also clears the folder case, and the next case then creates a fresh key.
        fs::remove_all(path("qrypt2.key"));
    }
}

TEST_F(Qrypt2Test, WriteProtectsBytesFromMemoryAndReplacesTheFileOnlyWhenDone) {
    const std::string file = path("encryptfolders.dat");
    const auto binding = varn32qrypt::default_binding(file);
    // Covers a secret-bearing text, an empty text and 5000 random bytes, each written straight
    // from memory and read back into a SafeBuffer with its size.
    for (const std::string& plain : {std::string("[FOLDER 001]\nPassword=first secret\n"), std::string(),
                                     random_bytes(5000)}) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(plain.data());
        ASSERT_EQ(varn32qrypt::qrypt_write(file, binding, bytes, static_cast<uint32_t>(plain.size())),
                  qrypt_outcome::scrambled);
        const std::string stored = read_text(file);
        EXPECT_EQ(stored.substr(0, 8), magic);
        EXPECT_EQ(stored.find("first secret"), std::string::npos);
        SafeBuffer opened;
        uint32_t size = 0;
        ASSERT_EQ(varn32qrypt::qrypt_read(file, binding, opened, size), qrypt_outcome::restored);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(opened.data()), size), plain);
    }
    // Only the file and its key: the next version never lay beside it in clear.
    EXPECT_EQ(entries_in_folder(), 2);

    // Without a usable key nothing is written and the file stays as it was.
    const std::string before = read_text(file);
    // Group and other read access makes the key unusable for writing as well.
    chmod(path("qrypt2.key").c_str(), 0644);
    const std::string next = "next";
    EXPECT_EQ(varn32qrypt::qrypt_write(file, binding, reinterpret_cast<const uint8_t*>(next.data()), 4),
              qrypt_outcome::failed);
    EXPECT_EQ(read_text(file), before);
}

TEST_F(Qrypt2Test, MissingFileOrLinkFails) {
    EXPECT_EQ(qrypt2(path("missing.dat")), qrypt_outcome::failed);
    write_text(path("real.dat"), "text");
    fs::create_symlink(path("real.dat"), path("link.dat"));
    // qrypt2 fails on a symbolic link and leaves the target's text unchanged.
    EXPECT_EQ(qrypt2(path("link.dat")), qrypt_outcome::failed);
    EXPECT_EQ(read_text(path("real.dat")), "text");
}

} // namespace
