// Encrypting and decrypting one file: layout on disk, names, collisions, output folders, wrong
// passwords, damage, older versions and forged files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "codec/errors.h"
#include "codec/file_item.h"
#include "codec/format.h"
#include "codec/transform.h"
#include "engine_test_support.h"
#include "obfuscated_name.h"
#include "varn32cipher/varn32cipher.h"

using namespace codec;
using engine_test::fs::path;
using engine_test::pattern;
using engine_test::read_bytes;
using engine_test::u16;
using engine_test::write_bytes;

namespace {

// Each test starts from the keys of this password; only the wrong-password test re-derives others.
constexpr const char16_t* password = u"secret";

// Wires one item_context to its own settings, derived keys, stop flag and progress list; each test
// builds files in a fresh scratch folder and then reads the log, stats and destination the engine
// leaves in the context.
class FileItem : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(varn32cipher::initialize());
        engine_test::derive(password, keys);
        // A copy of the 32 key bytes, so sealed_plain and the tests can decrypt with Botan without
        // the engine's selected key.
        key = std::vector<uint8_t>(keys.key_bytes(), keys.key_bytes() + 32);
        // The context holds pointers to these members, so the fixture must outlive every call into
        // the engine.
        context.settings = &settings;
        context.keys = &keys;
        context.stop_requested = &stop;
        // Records every percentage reported, in order; tests clear this list or swap the callback.
        context.on_progress = [this](int p) { percents.push_back(p); };
        // Algorithm 0 is the one the layout test decrypts with Botan's AES-256.
        select(0);
    }

    // What the batch does before every file.
    void select(int algorithm) {
        // Same order as the batch: transform row, algorithm, then the key bytes read from keys, so
        // keys re-derived since the last select are picked up here.
        select_transform_row(row_library);
        varn32cipher::select_algorithm(algorithm);
        varn32cipher::select_key(keys.key_bytes());
    }

    bool encrypt(const path& p) { return encrypt_item(context, u16(p)); }
    bool decrypt(const path& p) {
        // Reset before every decryption so that a previous encryption's selection cannot decide
        // how the file is read.
        select(0);
        return decrypt_item(context, u16(p));
    }
    // Text of the newest log entry; the log must not be empty.
    std::u16string last_text() const { return context.log.back()->text; }

    // The sealed block of a version-2048 AES file, decrypted independently.
    std::vector<uint8_t> sealed_plain(const std::vector<uint8_t>& file) const {
        // Bytes 136 to 743 are the sealed block: 608 bytes, or 38 AES blocks, after the 136-byte
        // header.
        std::vector<uint8_t> sealed(file.begin() + 136, file.begin() + 744);
        return engine_test::aes256(key, sealed, false);
    }

    engine_test::scratch_dir dir;
    derived_keys keys;
    std::vector<uint8_t> key;
    item_settings settings;
    item_context context;
    std::atomic<bool> stop{false};
    std::vector<int> percents;
};

} // namespace

TEST_F(FileItem, WritesTheExactLayoutForEdgeSizes) {
    struct row {
        std::size_t size;
        std::size_t file_length;
    };
    // From 1 MiB on the output is written on a second thread in pieces of several chunks.
    const row rows[] = {
        {0, 744}, {1, 760}, {16, 760}, {17, 776}, {65536, 744 + 65536}, {65553, 744 + 65568},
        {1 << 20, 744 + (1 << 20)}, {(1 << 20) + 17, 744 + (1 << 20) + 32}, {1672864, 744 + 1672864},
    };
    settings.hint = u"abc";
    for (const row& r : rows) {
        // Seeding by size gives each row different contents.
        const auto plain = pattern(r.size, static_cast<uint32_t>(r.size));
        const path source = dir / engine_test::numbered("f", r.size, ".bin");
        write_bytes(source, plain);
        ASSERT_TRUE(encrypt(source)) << r.size << " " << std::string(last_text().begin(), last_text().end());
        const auto file = read_bytes(dir / engine_test::numbered("f", r.size, ".drp"));
        ASSERT_EQ(file.size(), r.file_length) << r.size;

        // The magic drp and a zero byte, version bytes 0x00 0x08, algorithm byte 0 and a final
        // zero.
        EXPECT_EQ(std::memcmp(file.data(), "drp\0\x00\x08\x00\x00", 8), 0);
        EXPECT_EQ(format::parse_header(file.data()).hint, u"abc");

        const auto sealed = sealed_plain(file);
        const format::sealed_fields f = format::read_sealed_fields(sealed.data());
        EXPECT_EQ(f.stored_name, u16(engine_test::numbered("f", r.size, ".bin")));
        // Plain size and padded data size are stored apart: for 17 they are 17 and 32, which gives
        // the row's 744 + 32 = 776.
        EXPECT_EQ(f.plain_size, r.size);
        EXPECT_EQ(f.data_size, r.file_length - 744);
        EXPECT_EQ(f.checksum, engine_test::reference_crc32(plain.data(), plain.size()));
        EXPECT_TRUE(format::sealed_verifier_matches(sealed.data(), u"09b30180a9fe1b463e7727d2315f3231"));

        // Only the first size bytes are compared; the padding after them is checked for two of the
        // rows.
        const auto data = engine_test::aes256(key, std::vector<uint8_t>(file.begin() + 744, file.end()), false);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), data.begin())) << r.size;
        if (r.size == 17) { // one buffer: the filler is the buffer's zeros
            for (std::size_t i = 17; i < 32; ++i) EXPECT_EQ(data[i], 0) << i;
        }
        if (r.size == 65553) { // the filler is what the previous chunk left in the buffer: its ciphertext
            // For 65553 the last chunk holds 17 bytes at 65536, and its bytes 17 to 31 equal the
            // first chunk's ciphertext at file offsets 761 to 775.
            for (std::size_t i = 17; i < 32; ++i) EXPECT_EQ(data[65536 + i], file[744 + i]) << i;
        }
    }
    // Nine rows give nine counted encryptions; the written algorithm is still the 0 chosen in
    // SetUp.
    EXPECT_EQ(context.stats.encrypted, 9);
    EXPECT_EQ(context.written_algorithm, 0);
}

TEST_F(FileItem, RoundTripsEdgeSizesAndReportsProgress) {
    // Empty, one block, one block plus a byte, and several chunks.
    for (std::size_t size : {0u, 16u, 17u, 200000u}) {
        const auto plain = pattern(size, 42);
        write_bytes(dir / "data.bin", plain);
        ASSERT_TRUE(encrypt(dir / "data.bin"));
        // The source must go, or decryption would meet the existing data.bin as a collision.
        engine_test::fs::remove(dir / "data.bin");
        // Only the decryption's progress is counted.
        percents.clear();
        ASSERT_TRUE(decrypt(dir / "data.drp")) << size;
        EXPECT_EQ(read_bytes(dir / "data.bin"), plain) << size;
        EXPECT_EQ(context.destination, u16(dir / "data.bin"));
        if (size == 200000) {
            // 200000 bytes are three 65536-byte chunks and one of 3392 bytes, hence four reports
            // ending at 100.
            EXPECT_EQ(percents.size(), 4u); // one per chunk, each a new value
            EXPECT_EQ(percents.back(), 100);
        }
        // Removed so that the next size's encryption does not meet an existing data.drp.
        engine_test::fs::remove(dir / "data.drp");
    }
    EXPECT_EQ(context.stats.decrypted, 4);
    EXPECT_EQ(context.stats.errors, 0);
}

TEST_F(FileItem, TwoEncryptionsDifferOnlyInTheSealedBlock) {
    write_bytes(dir / "a.txt", pattern(1000));
    ASSERT_TRUE(encrypt(dir / "a.txt"));
    const auto first = read_bytes(dir / "a.drp");
    // Without overwrite, the second encryption would fail on the a.drp that the first one wrote.
    settings.overwrite = true;
    ASSERT_TRUE(encrypt(dir / "a.txt"));
    const auto second = read_bytes(dir / "a.drp");
    ASSERT_EQ(first.size(), second.size());
    // Header bytes 0 to 135 and the data from byte 744 match between the runs, while the sealed
    // block between them differs.
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + 136, second.begin()));
    EXPECT_FALSE(std::equal(first.begin() + 136, first.begin() + 744, second.begin() + 136));
    EXPECT_TRUE(std::equal(first.begin() + 744, first.end(), second.begin() + 744));
}

TEST_F(FileItem, OutputNamesDropOnlyTheFileNamesExtension) {
    struct row {
        std::string source;
        std::string output;
    };
    // Only the last extension of the file name goes; a dot in a folder name stays, and a name with
    // no dot gets .drp appended.
    const row rows[] = {
        {"report.doc", "report.drp"},
        {"archive.tar.gz", "archive.tar.drp"},
        {"README", "README.drp"},
        {"a.b/file", "a.b/file.drp"},
    };
    // Folder for the last row, whose dot must not be taken for an extension.
    engine_test::fs::create_directory(dir / "a.b");
    for (const row& r : rows) {
        write_bytes(dir / r.source, pattern(10));
        ASSERT_TRUE(encrypt(dir / r.source)) << r.source;
        EXPECT_TRUE(engine_test::fs::exists(dir / r.output)) << r.source;
        EXPECT_EQ(context.log.back()->destination_name, u16(path(r.output).filename().string()));
    }
    // An output folder replaces the source's folder; a replacement name with an empty folder keeps
    // the source's folder and drops the whole name, extension included.
    EXPECT_EQ(encrypted_destination(u"/x/report.doc", u"/out/"), u"/out/report.drp");
    const std::u16string other = u"abc123";
    EXPECT_EQ(encrypted_destination(u"/x/report.doc", u"", &other), u"/x/abc123.drp");
}

TEST_F(FileItem, CollisionsFailOrReplaceByTheOverwriteOption) {
    write_bytes(dir / "report.doc", pattern(100, 1));
    write_bytes(dir / "report.txt", pattern(200, 2));
    // report.doc and report.txt both map to report.drp, so the second encryption collides.
    ASSERT_TRUE(encrypt(dir / "report.doc"));
    EXPECT_FALSE(encrypt(dir / "report.txt"));
    EXPECT_EQ(last_text(), u"File exists already [" + u16(dir / "report.drp") + u"]");
    // A failed item logs ERROR in both destination fields and counts one error.
    EXPECT_EQ(context.log.back()->destination_path, u"ERROR");
    EXPECT_EQ(context.log.back()->destination_name, u"ERROR");
    EXPECT_EQ(context.stats.errors, 1);

    settings.overwrite = true;
    ASSERT_TRUE(encrypt(dir / "report.txt")); // replaces report.doc's output
    settings.overwrite = false;
    EXPECT_FALSE(decrypt(dir / "report.drp")); // report.txt is in the way
    EXPECT_EQ(last_text(), u"File exists already [" + u16(dir / "report.txt") + u"]");
    engine_test::fs::remove(dir / "report.txt");
    // With report.txt gone the stored name is free, and the output holds report.txt's 200 bytes.
    ASSERT_TRUE(decrypt(dir / "report.drp"));
    EXPECT_EQ(read_bytes(dir / "report.txt"), pattern(200, 2));
    // The replacement left report.doc itself untouched.
    EXPECT_EQ(engine_test::folder_names(dir.path()),
              (std::vector<std::string>{"report.doc", "report.drp", "report.txt"}));
}

TEST_F(FileItem, ObfuscatedNamesAreRandomHexAndDecryptionRestoresTheName) {
    settings.obfuscate_names = true;
    write_bytes(dir / "report.doc", pattern(50));
    ASSERT_TRUE(encrypt(dir / "report.doc"));
    // Each UTF-16 unit is narrowed to a char, which is enough for the hex name checked next.
    const std::string out = path(std::string(context.destination.begin(), context.destination.end())).filename();
    EXPECT_TRUE(is_obfuscated_name(out)) << out;
    engine_test::fs::remove(dir / "report.doc");
    // The sealed block still stores the original name, so decryption writes report.doc.
    ASSERT_TRUE(decrypt(dir / out));
    EXPECT_EQ(read_bytes(dir / "report.doc"), pattern(50));

    std::set<std::u16string> names;
    for (int i = 0; i < 50; ++i) {
        const std::u16string n = obfuscated_name();
        // Each of the fifty draws must be 6 to 24 units long; more than 45 distinct names leaves
        // room for a few repeats.
        EXPECT_GE(n.size(), 6u);
        EXPECT_LE(n.size(), 24u);
        names.insert(n);
    }
    EXPECT_GT(names.size(), 45u);
}

TEST_F(FileItem, OutputFoldersReceiveBothDirections) {
    engine_test::fs::create_directory(dir / "out");
    engine_test::fs::create_directory(dir / "back");
    write_bytes(dir / "notes.txt", pattern(33));
    // The output folder ends with '/' and applies to whichever direction runs next.
    settings.output_folder = dir.wide("out") + u"/";
    ASSERT_TRUE(encrypt(dir / "notes.txt"));
    EXPECT_TRUE(engine_test::fs::exists(dir / "out" / "notes.drp"));
    settings.output_folder = dir.wide("back") + u"/";
    ASSERT_TRUE(decrypt(dir / "out" / "notes.drp"));
    EXPECT_EQ(read_bytes(dir / "back" / "notes.txt"), pattern(33));
}

TEST_F(FileItem, WrongPasswordFailsWithTheHintAndWritesNothing) {
    settings.hint = u"the usual";
    write_bytes(dir / "a.txt", pattern(100));
    ASSERT_TRUE(encrypt(dir / "a.txt"));
    engine_test::fs::remove(dir / "a.txt");
    // A one-letter case change gives different keys, which decrypt picks up through select.
    engine_test::derive(u"secreT", keys);
    EXPECT_FALSE(decrypt(dir / "a.drp"));
    EXPECT_EQ(last_text(), u"Invalid password, Password Hint: the usual");
    // A failed password check writes nothing: the folder holds only a.drp.
    EXPECT_EQ(engine_test::folder_names(dir.path()), std::vector<std::string>{"a.drp"});
}

TEST_F(FileItem, DamagedDataFailsTheChecksumAndLeavesTheOutput) {
    write_bytes(dir / "a.txt", pattern(5000));
    ASSERT_TRUE(encrypt(dir / "a.txt"));
    engine_test::fs::remove(dir / "a.txt");
    auto file = read_bytes(dir / "a.drp");
    // Flips one bit at data offset 100, inside the first chunk.
    file[744 + 100] ^= 1;
    write_bytes(dir / "a.drp", file);
    EXPECT_FALSE(decrypt(dir / "a.drp"));
    EXPECT_EQ(last_text(), u"Invalid checksum (file corrupted?) [" + u16(dir / "a.txt") + u"]");
    // After the checksum failure the full 5000-byte output is still in place.
    EXPECT_EQ(read_bytes(dir / "a.txt").size(), 5000u);
    EXPECT_EQ(engine_test::folder_names(dir.path()), (std::vector<std::string>{"a.drp", "a.txt"}));
}

TEST_F(FileItem, TruncatedAndForeignFilesFailWithTheirErrors) {
    write_bytes(dir / "a.txt", pattern(5000));
    ASSERT_TRUE(encrypt(dir / "a.txt"));
    engine_test::fs::remove(dir / "a.txt");
    const auto good = read_bytes(dir / "a.drp");

    // Version field set to 0x0600, which the reader refuses.
    auto with_version = good;
    format::put_u16(with_version.data() + 4, 0x0600);
    auto upper = good;
    // An upper-case magic is refused, so the magic is matched with its case.
    upper[0] = 'D', upper[1] = 'R', upper[2] = 'P';
    struct row {
        std::string name;
        std::vector<uint8_t> bytes;
        std::u16string text;
    };
    // Two bytes are too short for a header; 400 bytes end inside the sealed block and read as a
    // password failure; dropping the last 100 data bytes gets as far as the checksum.
    const row rows[] = {
        {"short.drp", {'d', 'r'}, u"Invalid Quenderlock file (corrupted?)"},
        {"upper.drp", upper, u"Invalid Quenderlock file (corrupted?)"},
        {"v1536.drp", with_version, u"Unsupported file version"},
        {"sealed.drp", std::vector<uint8_t>(good.begin(), good.begin() + 400), u"Invalid password"},
        {"data.drp", std::vector<uint8_t>(good.begin(), good.end() - 100),
         u"Invalid checksum (file corrupted?) [" + u16(dir / "a.txt") + u"]"},
    };
    for (const row& r : rows) {
        write_bytes(dir / r.name, r.bytes);
        EXPECT_FALSE(decrypt(dir / r.name)) << r.name;
        EXPECT_EQ(last_text(), r.text) << r.name;
    }
    // Each of the five rows counts one error.
    EXPECT_EQ(context.stats.errors, 5);
}

namespace {

// A file as an older writer made it: header bytes, then sealed block and data encrypted by
// encrypt_blocks.
template <typename Encrypt>
std::vector<uint8_t> old_file(std::vector<uint8_t> header, const std::u16string& name,
                              const std::vector<uint8_t>& plain, Encrypt encrypt_blocks) {
    // Sealed bytes that the fields and verifier do not cover keep this pattern.
    std::vector<uint8_t> sealed = pattern(608, 77);
    format::sealed_fields f;
    f.stored_name = name;
    f.plain_size = static_cast<uint32_t>(plain.size());
    f.data_size = format::data_size_for(f.plain_size);
    f.checksum = engine_test::reference_crc32(plain.data(), plain.size());
    format::write_sealed_fields(sealed.data(), f);
    format::write_sealed_verifier(sealed.data(), u"09b30180a9fe1b463e7727d2315f3231");
    std::vector<uint8_t> data = plain;
    // The padding is 0xC3 rather than zero, so a correct result shows that the reader stops at
    // plain_size.
    data.resize(f.data_size, 0xC3);
    // The sealed block and the data are encrypted by separate calls to the same callable.
    sealed = encrypt_blocks(sealed);
    data = encrypt_blocks(data);
    header.insert(header.end(), sealed.begin(), sealed.end());
    header.insert(header.end(), data.begin(), data.end());
    return header;
}

} // namespace

TEST_F(FileItem, ReadsVersion1024WithSerpentAndVersion512WithAes) {
    const auto plain = pattern(70000, 8);
    // Makes the version-1024 ciphertext with the engine's own cipher under algorithm 3 and the
    // test's key, and leaves that selection behind.
    const auto serpent = [this](std::vector<uint8_t> d) {
        varn32cipher::select_algorithm(3);
        varn32cipher::select_key(keys.key_bytes());
        varn32cipher::codec(d.data(), static_cast<unsigned>(d.size()), 1);
        return d;
    };
    // The version-1024 header is eight bytes with algorithm 3 in byte 6; the version-512 header is
    // six bytes with no algorithm byte; in both, the sealed block follows at once.
    write_bytes(dir / "v1024.drp", old_file({'d', 'r', 'p', 0, 0x00, 0x04, 3, 0}, u"serpent.bin", plain, serpent));
    const auto aes = [this](const std::vector<uint8_t>& d) { return engine_test::aes256(key, d, true); };
    write_bytes(dir / "v512.drp", old_file({'d', 'r', 'p', 0, 0x00, 0x02}, u"aes.bin", plain, aes));

    ASSERT_TRUE(decrypt(dir / "v1024.drp")) << std::string(last_text().begin(), last_text().end());
    EXPECT_EQ(context.file_algorithm, 3);
    EXPECT_EQ(read_bytes(dir / "serpent.bin"), plain);
    // Sentinel that shows whether the next read touches file_algorithm.
    context.file_algorithm = -5;
    ASSERT_TRUE(decrypt(dir / "v512.drp")) << std::string(last_text().begin(), last_text().end());
    EXPECT_EQ(read_bytes(dir / "aes.bin"), plain);
    EXPECT_EQ(context.file_algorithm, -5); // version 512 carries no algorithm byte
    clear_legacy_key();
}

TEST_F(FileItem, EveryAlgorithmRoundTripsAndIsRecordedInTheHeader) {
    // All four algorithms, each with its own contents.
    for (int algorithm : {0, 1, 2, 3}) {
        write_bytes(dir / "x.bin", pattern(1000, algorithm));
        select(algorithm);
        ASSERT_TRUE(encrypt(dir / "x.bin"));
        // Byte 6 of the header records the algorithm.
        EXPECT_EQ(read_bytes(dir / "x.drp")[6], algorithm);
        EXPECT_EQ(context.written_algorithm, algorithm);
        engine_test::fs::remove(dir / "x.bin");
        ASSERT_TRUE(decrypt(dir / "x.drp")); // selects AES first: the header decides
        EXPECT_EQ(context.file_algorithm, algorithm);
        EXPECT_EQ(read_bytes(dir / "x.bin"), pattern(1000, algorithm));
        engine_test::fs::remove(dir / "x.drp");
    }
}

TEST_F(FileItem, ForgedStoredNamesCannotLeaveTheFolder) {
    engine_test::fs::create_directory(dir / "inside");
    const auto aes = [this](const std::vector<uint8_t>& d) { return engine_test::aes256(key, d, true); };
    // A zeroed version-2048 header with only the magic and version set, so algorithm byte 0 makes
    // the reader use the AES that the aes callable wrote with.
    std::vector<uint8_t> header(136, 0);
    std::memcpy(header.data(), "drp\0\x00\x08", 6);
    // Control characters would forge output lines or reach the terminal as commands.
    for (const std::u16string& name :
         {std::u16string(u"../escape.txt"), std::u16string(u".."), std::u16string(u""), std::u16string(u"a\nEncrypted\tb"),
          std::u16string(u"x\x1b[2Jy"), std::u16string(u"del\x7f"), std::u16string(u"csi\x9b")}) {
        // Every forged name is refused as an invalid file before anything is written.
        write_bytes(dir / "inside" / "forged.drp", old_file(header, name, pattern(10), aes));
        EXPECT_FALSE(decrypt(dir / "inside" / "forged.drp"));
        EXPECT_EQ(last_text(), u"Invalid Quenderlock file (corrupted?)");
    }
    // Nothing reached the parent folder, and inside holds only the forged file.
    EXPECT_FALSE(engine_test::fs::exists(dir / "escape.txt"));
    EXPECT_EQ(engine_test::folder_names(dir / "inside"), std::vector<std::string>{"forged.drp"});
}

TEST_F(FileItem, ADecryptionNeverReplacesItsOwnSource) {
    const auto aes = [this](const std::vector<uint8_t>& d) { return engine_test::aes256(key, d, true); };
    std::vector<uint8_t> header(136, 0);
    std::memcpy(header.data(), "drp\0\x00\x08", 6);
    // The stored name is the file's own name, so the output would be the source itself.
    const auto file = old_file(header, u"self.drp", pattern(10), aes);
    write_bytes(dir / "self.drp", file);
    // Even with overwrite on, the source is not replaced and stays byte for byte.
    settings.overwrite = true;
    EXPECT_FALSE(decrypt(dir / "self.drp"));
    EXPECT_EQ(last_text(), u"File overwrite error");
    EXPECT_EQ(read_bytes(dir / "self.drp"), file);
}

TEST_F(FileItem, AFolderInTheWayIsAnOverwriteError) {
    write_bytes(dir / "a.txt", pattern(10));
    engine_test::fs::create_directory(dir / "a.drp");
    // Overwrite on does not let a folder be replaced.
    settings.overwrite = true;
    EXPECT_FALSE(encrypt(dir / "a.txt"));
    EXPECT_EQ(last_text(), u"File overwrite error");
    EXPECT_TRUE(engine_test::fs::is_directory(dir / "a.drp"));
}

TEST_F(FileItem, SourcesOf4GiBAreRefusedBeforeAnythingIsWritten) {
    {
        // A one-byte file that is then grown sparse, so no 4 GiB is written to disk.
        std::ofstream(dir / "huge.bin").put('x');
    }
    engine_test::fs::resize_file(dir / "huge.bin", (uint64_t{1} << 32)); // sparse
    EXPECT_FALSE(encrypt(dir / "huge.bin"));
    EXPECT_EQ(last_text(), u"File too large (the limit is 4 GiB)");
    // 2^32 - 15 = 4294967281 bytes; rounded up to 16 the data size is 2^32, one past the 32-bit
    // range.
    engine_test::fs::resize_file(dir / "huge.bin", (uint64_t{1} << 32) - 15);
    EXPECT_FALSE(encrypt(dir / "huge.bin")); // its data size would not fit 32 bits either
    EXPECT_EQ(last_text(), u"File too large (the limit is 4 GiB)");
    // Neither attempt left an output file.
    EXPECT_EQ(engine_test::folder_names(dir.path()), std::vector<std::string>{"huge.bin"});
}

TEST_F(FileItem, AStopEndsTheFileAsCancelledWithoutPartialOutput) {
    for (std::size_t size : {300000u, 3u << 20}) { // written as it goes, and on a second thread
        write_bytes(dir / "big.bin", pattern(size));
        // Both flags are reset for each round, since the previous round left them set.
        stop = false;
        context.cancelled = false;
        // The first progress report raises the stop flag, so the stop lands in mid-file.
        context.on_progress = [this](int) { stop = true; };
        EXPECT_FALSE(encrypt(dir / "big.bin")) << size;
        EXPECT_EQ(last_text(), u"Cancelled");
        EXPECT_TRUE(context.cancelled);
        // No partial .drp is left in either case.
        EXPECT_EQ(engine_test::folder_names(dir.path()), std::vector<std::string>{"big.bin"}) << size;
    }
}

TEST_F(FileItem, AFullDiskFailsTheFileAndKeepsWhatExisted) {
    write_bytes(dir / "big.bin", pattern(1 << 20, 1));
    write_bytes(dir / "big.drp", pattern(10, 2)); // an older output, to be replaced
    settings.overwrite = true;
    // Writes beyond 200,000 bytes fail as on a full disk.
    rlimit saved{};
    // The current limits are saved so they can be restored right after the call, before any
    // expectation runs.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, writes past the limit fail with an error instead of ending the
    // process.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, to 200000 bytes, well below the 1 MiB source.
    small.rlim_cur = 200000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = encrypt(dir / "big.bin");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(last_text(), u"File write error [" + u16(dir / "big.drp") + u"]");
    // The older big.drp survives byte for byte, and no other file is left behind.
    EXPECT_EQ(read_bytes(dir / "big.drp"), pattern(10, 2));
    EXPECT_EQ(engine_test::folder_names(dir.path()), (std::vector<std::string>{"big.bin", "big.drp"}));
}

TEST_F(FileItem, UnreadableSourcesFailWithAccessOrOpenErrors) {
    EXPECT_FALSE(encrypt(dir / "missing.txt"));
    // A missing source fails to open, and the log names it without its folder.
    EXPECT_EQ(last_text(), u"File open error");
    EXPECT_EQ(context.log.back()->source_name, u"missing.txt");
    if (::geteuid() == 0) GTEST_SKIP() << "the access test passes everything for root";
    write_bytes(dir / "ro.txt", pattern(10));
    ::chmod((dir / "ro.txt").c_str(), 0400);
    // With read permission for the owner only, the source is reported as not accessible.
    EXPECT_FALSE(encrypt(dir / "ro.txt"));
    EXPECT_EQ(last_text(), u"File no access");
}

TEST_F(FileItem, EncryptedPathsAreRecognisedByName) {
    // The extension check ignores case, and a folder whose name ends in .drp makes the path count;
    // a bare drp without a dot does not.
    EXPECT_TRUE(is_encrypted_path(u"/a/b.DRP"));
    EXPECT_TRUE(is_encrypted_path(u"/backup.drp/notes.txt"));
    EXPECT_FALSE(is_encrypted_path(u"/a/b.dr"));
    EXPECT_FALSE(is_encrypted_path(u"/a/drp"));
}
