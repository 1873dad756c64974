// The authenticated format (version 4096): round trips with every cipher, one Argon2id run per
// batch, and every kind of damage or tampering failing with nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>

#include "codec/batch_job.h"
#include "codec/file_info.h"
#include "codec/format.h"
#include "codec/sfx.h"
#include "codec/strong_format.h"
#include "engine_test_support.h"
#include "strong/strong_item.h"
#include "varn32/strings.h"
#include "varn32cipher/varn32cipher.h"

using namespace codec;
using engine_test::pattern;
using engine_test::read_bytes;
using engine_test::u16;
using engine_test::write_bytes;
namespace fs = engine_test::fs;

namespace {

// Forwards each job event to an optional action. confirm_stop always returns true, so a stop
// request is accepted without asking.
class quiet_sink : public event_sink {
public:
    void on_job_event(codec::codec& job, const job_event& e) override {
        if (action) action(job, e);
    }
    bool confirm_stop() override { return true; }
    std::function<void(codec::codec&, const job_event&)> action;
};

// Cheap costs, so the tests spend no time in Argon2id.
constexpr strong::costs test_costs{1, 64};
// Each chunk is stored followed by its tag, so the chunks step through the file by this many
// bytes.
constexpr uint64_t chunk_on_disk = strong::chunk_bytes + strong::tag_bytes;

const std::u16string damaged = u"Invalid checksum (file corrupted?)";
const std::u16string encrypted = log_text_encrypted;
const std::u16string decrypted = log_text_decrypted;

class StrongFormat : public ::testing::Test {
protected:
    // Runs one batch over the files; returns the log texts in order.
    std::vector<std::u16string> run(const std::vector<fs::path>& files, const std::u16string& password = u"secret") {
        string_list list;
        for (const auto& f : files) list.push_back(make_string(u16(f)));
        engine_test::password_buffer p(password);
        // The costs are set before every Start, so both writing and any derivation in the run stay
        // cheap.
        job.strong_keys().set_writing_costs(test_costs);
        EXPECT_TRUE(job.Start(options, list, p.buffer, p.units, sink));
        job.Wait();
        std::vector<std::u16string> texts;
        for (const auto& item : job.log_items()) texts.push_back(item->text);
        // Clearing the log and statistics makes each call return only the entries of its own
        // batch.
        job.log_items().clear();
        job.statistics() = {};
        return texts;
    }
    // Encrypts bytes as name with the algorithm; returns the ".drp" path (the plain file is gone).
    fs::path encrypt(const std::vector<uint8_t>& bytes, int algorithm = 0, const std::string& name = "plain.txt") {
        const fs::path plain = dir / name;
        write_bytes(plain, bytes);
        job.algorithm_number = algorithm;
        // Both encryption and the files it writes use the authenticated format.
        options.strong_format = true;
        const auto texts = run({plain});
        EXPECT_EQ(texts, std::vector<std::u16string>{encrypted});
        // The plain file is removed, so a later decryption has to recreate it and cannot leave the
        // old copy behind.
        fs::remove(plain);
        return fs::path(plain).replace_extension(".drp");
    }
    // Decrypts the file; returns its log text.
    std::u16string decrypt(const fs::path& drp, const std::u16string& password = u"secret") {
        const auto texts = run({drp}, password);
        // A missing or extra log entry yields "(no entry)", which fails any comparison with an
        // expected text.
        return texts.size() == 1 ? texts[0] : u"(no entry)";
    }
    // Only the ".drp" files are in the folder: no output, no hidden partial output.
    void expect_nothing_left() {
        // Any name without ".drp" in it, whether output or a hidden partial file, fails the test.
        for (const auto& name : engine_test::folder_names(dir.path()))
            EXPECT_NE(name.find(".drp"), std::string::npos) << name;
    }

    engine_test::scratch_dir dir;
    job_options options;
    quiet_sink sink;
    codec::codec job;
};

// Takes the bytes by value, so each call changes only its own copy.
std::vector<uint8_t> flip(std::vector<uint8_t> bytes, std::size_t at, int bit) {
    bytes[at] ^= static_cast<uint8_t>(1u << bit);
    return bytes;
}


TEST_F(StrongFormat, EveryCipherRoundTripsEverySizeAroundTheChunks) {
    // Larger files go in pieces of eight chunks: sizes around a piece's end too.
    const std::vector<std::size_t> sizes = {0, 1, 15, 16, 17, 65535, 65536, 65537, 3 * 65536 + 5,
                                            16 * 65536, 16 * 65536 + 1, 24 * 65536 - 1, 24 * 65536,
                                            40 * 65536 + 9};
    for (int algorithm = 0; algorithm < 4; ++algorithm) {
        for (const std::size_t size : sizes) {
            SCOPED_TRACE(testing::Message() << "algorithm " << algorithm << " size " << size);
            const auto bytes = pattern(size, static_cast<uint32_t>(size + 7));
            const fs::path drp = encrypt(bytes, algorithm);
            const auto file = read_bytes(drp);
            // The file size depends only on the plain size, which is checked against
            // strong::file_size_for.
            ASSERT_EQ(file.size(), strong::file_size_for(size));
            // Bytes 4..5 hold version 4096 and byte 6 holds the cipher number, as in the older
            // headers.
            EXPECT_EQ(format::get_u16(file.data() + 4), 4096);
            EXPECT_EQ(file[6], algorithm);
            // The reader takes the file's cipher, whatever the batch would encrypt with.
            job.algorithm_number = (algorithm + 1) % 4;
            EXPECT_EQ(decrypt(drp), decrypted);
            EXPECT_EQ(read_bytes(dir / "plain.txt"), bytes);
            // file_algorithm reports the cipher taken from the file, not the batch's own
            // algorithm_number.
            EXPECT_EQ(job.file_algorithm(), algorithm);
            // Both files are removed, so the next size starts from an empty folder.
            fs::remove(dir / "plain.txt");
            fs::remove(drp);
        }
    }
}

TEST_F(StrongFormat, ABatchCostsOneArgon2idRunEachWay) {
    std::vector<fs::path> plain;
    for (std::size_t i = 0; i < 30; ++i) {
        plain.push_back(dir / engine_test::numbered("f", i, ".txt"));
        // File i holds i*100 bytes, so sizes run from 0 to 2900.
        write_bytes(plain.back(), pattern(i * 100, static_cast<uint32_t>(i)));
    }
    options.strong_format = true;
    EXPECT_EQ(run(plain), std::vector<std::u16string>(plain.size(), encrypted));
    for (auto& p : plain) fs::remove(p);
    // Thirty files were encrypted, but the key was derived once for the whole batch.
    EXPECT_EQ(job.strong_keys().derivations(), 1);

    std::vector<fs::path> drp;
    std::set<std::string> salts, nonces; // byte strings
    for (auto& p : plain) {
        drp.push_back(fs::path(p).replace_extension(".drp"));
        const auto file = read_bytes(drp.back());
        // The salt is bytes 136..151 and the nonce is bytes 160..183 of each file.
        salts.insert({file.begin() + 136, file.begin() + 152});
        nonces.insert({file.begin() + 160, file.begin() + 184});
    }
    EXPECT_EQ(salts.size(), 1u);          // the batch's salt
    EXPECT_EQ(nonces.size(), plain.size()); // each file's own nonce
    // Reading all thirty files back again needs a single derivation.
    EXPECT_EQ(run(drp), std::vector<std::u16string>(drp.size(), decrypted));
    EXPECT_EQ(job.strong_keys().derivations(), 1);
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(read_bytes(plain[i]), pattern(i * 100, static_cast<uint32_t>(i)));
}

TEST_F(StrongFormat, TheCompatibleFormatStaysTheDefaultAndBothAreReadInOneBatch) {
    const fs::path strong_drp = encrypt(pattern(1000, 3), 3, "a.txt");
    write_bytes(dir / "b.txt", pattern(1000, 4));
    options.strong_format = false;
    EXPECT_EQ(run({dir / "b.txt"}), std::vector<std::u16string>{encrypted});
    fs::remove(dir / "b.txt");
    // With strong_format off, the written file is version 2048.
    EXPECT_EQ(format::get_u16(read_bytes(dir / "b.drp").data() + 4), 2048);
    // One batch reads a version-4096 file and a version-2048 file, each with its own reader.
    EXPECT_EQ(run({strong_drp, dir / "b.drp"}), (std::vector<std::u16string>{decrypted, decrypted}));
    EXPECT_EQ(read_bytes(dir / "a.txt"), pattern(1000, 3));
    EXPECT_EQ(read_bytes(dir / "b.txt"), pattern(1000, 4));
}

TEST_F(StrongFormat, AWrongPasswordIsToldFromDamageAndLeavesNothing) {
    options.hint = u"the usual";
    const fs::path drp = encrypt(pattern(5000));
    // A failed password check is reported with the stored hint, not as damage.
    EXPECT_EQ(decrypt(drp, u"Secret"), u"Invalid password, Password Hint: the usual");
    expect_nothing_left();
}

TEST_F(StrongFormat, AFlippedBitAnywhereFailsWithNothingLeftBehind) {
    const fs::path drp = encrypt(pattern(40));
    const auto file = read_bytes(drp);
    fs::remove(drp);
    std::vector<fs::path> copies;
    for (std::size_t at = 0; at < file.size(); ++at) {
        copies.push_back(dir / engine_test::numbered("c", at, ".drp"));
        // Each copy flips one bit of one byte, with the bit chosen by the byte's position modulo
        // 8, so all eight bit positions are used.
        write_bytes(copies.back(), flip(file, at, static_cast<int>(at % 8)));
    }
    // All copies go into one batch, which must write one log entry per copy.
    const auto texts = run(copies);
    ASSERT_EQ(texts.size(), file.size());
    // Which refusal appears depends on the field a flip hits: magic, version, costs, password
    // check or data.
    const std::set<std::u16string> refusals = {damaged, u"Invalid password", u"Unsupported file version",
                                               u"Invalid Quenderlock file (corrupted?)"};
    for (std::size_t at = 0; at < texts.size(); ++at) EXPECT_TRUE(refusals.count(texts[at])) << "byte " << at;
    // Past the password check, every change reads as damage.
    for (std::size_t at = strong::header_tag_offset; at < texts.size(); ++at) EXPECT_EQ(texts[at], damaged) << at;
    expect_nothing_left();
}

TEST_F(StrongFormat, ChangesInLaterChunksAndTheirTagsFail) {
    // 17 chunks make two pieces, and 100 extra bytes make a short 18th chunk.
    const std::size_t size = 17 * 65536 + 100; // two pieces, a short last chunk
    const fs::path drp = encrypt(pattern(size));
    const auto file = read_bytes(drp);
    fs::remove(drp);
    std::vector<std::size_t> places;
    for (uint64_t chunk = 0; chunk < strong::chunk_count(size); ++chunk) {
        const uint64_t start = strong::data_offset + chunk * chunk_on_disk;
        places.push_back(start);                                 // first byte of the chunk
        // The last chunk is short, so its tag's last byte is the file's last byte. std::min keeps
        // the position inside the file.
        places.push_back(std::min<uint64_t>(start + chunk_on_disk, file.size()) - 1); // last byte of its tag
    }
    std::vector<fs::path> copies;
    for (std::size_t i = 0; i < places.size(); ++i) {
        copies.push_back(dir / engine_test::numbered("c", i, ".drp"));
        write_bytes(copies.back(), flip(file, places[i], 0));
    }
    EXPECT_EQ(run(copies), std::vector<std::u16string>(copies.size(), damaged));
    expect_nothing_left();
}

TEST_F(StrongFormat, ACutAtEveryChunkBoundaryOrInsideOneFails) {
    const std::size_t size = 3 * 65536; // three full chunks: a cut after one of them looks whole
    const fs::path drp = encrypt(pattern(size));
    const auto file = read_bytes(drp);
    fs::remove(drp);
    // The cuts fall inside the header, just before and at the data start, and one byte short of
    // the full file.
    std::vector<std::size_t> cuts = {0, 3, 6, 100, strong::header_size, strong::data_offset - 1, strong::data_offset,
                                     file.size() - 1};
    for (uint64_t chunk = 1; chunk <= 3; ++chunk) {
        cuts.push_back(strong::data_offset + chunk * chunk_on_disk);      // after a whole chunk and its tag
        cuts.push_back(strong::data_offset + chunk * chunk_on_disk - 16); // its tag cut off
    }
    std::vector<fs::path> copies;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        // A cut that is not shorter than the file would leave it whole, so it is skipped.
        if (cuts[i] >= file.size()) continue;
        copies.push_back(dir / engine_test::numbered("c", i, ".drp"));
        write_bytes(copies.back(), std::vector<uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cuts[i])));
    }
    const auto texts = run(copies);
    ASSERT_EQ(texts.size(), copies.size());
    // Any refusal is accepted here; the test only requires that none of the cut files decrypts.
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_NE(texts[i], decrypted) << copies[i];
    expect_nothing_left();
}

TEST_F(StrongFormat, SwappedOrRepeatedChunksFail) {
    const std::size_t size = 3 * 65536 + 10;
    const fs::path drp = encrypt(pattern(size));
    const auto file = read_bytes(drp);
    fs::remove(drp);
    // Chunks are numbered from 1, so chunk_at(1) is the start of the data.
    const auto chunk_at = [&](int n) { return file.begin() + static_cast<std::ptrdiff_t>(strong::data_offset + (n - 1) * chunk_on_disk); };
    auto swapped = file;
    // Chunks 1 and 2 are both full chunks of equal length, so their bytes and tags can be swapped
    // in place.
    std::swap_ranges(swapped.begin() + (chunk_at(1) - file.begin()), swapped.begin() + (chunk_at(2) - file.begin()),
                     swapped.begin() + (chunk_at(2) - file.begin()));
    auto repeated = file; // chunk 1 written over chunk 2
    std::copy(chunk_at(1), chunk_at(2), repeated.begin() + (chunk_at(2) - file.begin()));
    // The info record of another file with the same password and salt does not fit this one.
    write_bytes(dir / "s.drp", swapped);
    write_bytes(dir / "r.drp", repeated);
    EXPECT_EQ(run({dir / "s.drp", dir / "r.drp"}), (std::vector<std::u16string>{damaged, damaged}));
    expect_nothing_left();
}

TEST_F(StrongFormat, AStopInsideALargeFileLeavesNoPartialOutput) {
    // Pieces are read while earlier ones are encrypted or decrypted and written on a second
    // thread: a stop in between still leaves only what was there before.
    const auto bytes = pattern(6 << 20);
    const fs::path drp = encrypt(bytes);
    // encrypt removed the plain file, so it is written again as the input to stop.
    write_bytes(dir / "plain.txt", bytes);
    // Renaming the result means any "plain.drp" that appears later would come from the stopped
    // run.
    fs::rename(drp, dir / "kept.drp");
    sink.action = [](codec::codec& j, const job_event& e) {
        // The stop is requested at the first progress event below 100, while the file is still
        // being processed.
        if (e.code == event_file_progress && e.number < 100) j.RequestStop();
    };
    options.strong_format = true;
    EXPECT_EQ(run({dir / "plain.txt"}), std::vector<std::u16string>{u"Cancelled"});
    // Neither output nor partial output remains; only the two files that existed before the run
    // are left.
    EXPECT_EQ(engine_test::folder_names(dir.path()), (std::vector<std::string>{"kept.drp", "plain.txt"}));
    fs::remove(dir / "plain.txt");
    sink.set_display_state(0); // the front end's page after the stopped batch
    // Decrypting kept.drp is stopped the same way. plain.txt was removed beforehand, so any output
    // would show up.
    EXPECT_EQ(run({dir / "kept.drp"}), std::vector<std::u16string>{u"Cancelled"});
    EXPECT_EQ(engine_test::folder_names(dir.path()), std::vector<std::string>{"kept.drp"});
}

TEST_F(StrongFormat, EqualPlainBlocksGiveNoEqualEncryptedBlocks) {
    const fs::path drp = encrypt(std::vector<uint8_t>(4 * 65536, 0));
    const auto first = read_bytes(drp);
    std::set<std::string> blocks; // byte strings
    std::size_t count = 0;
    // Every 16-byte block from the data start is collected, tags included. Zero input must still
    // give all distinct blocks.
    for (std::size_t at = strong::data_offset; at + 16 <= first.size(); at += 16, ++count)
        blocks.insert({first.begin() + static_cast<std::ptrdiff_t>(at), first.begin() + static_cast<std::ptrdiff_t>(at + 16)});
    EXPECT_EQ(blocks.size(), count);
    // Two encryptions of the same file share no data either.
    const fs::path again = encrypt(std::vector<uint8_t>(4 * 65536, 0), 0, "again.txt");
    const auto second = read_bytes(again);
    // Each file gets its own nonce, so the first 64 data bytes differ between two encryptions of
    // the same zeros.
    EXPECT_FALSE(std::equal(first.begin() + strong::data_offset, first.begin() + strong::data_offset + 64,
                            second.begin() + strong::data_offset));
}

TEST_F(StrongFormat, ReadersWithoutTheFormatRefuseItAsAnUnknownVersion) {
    const fs::path drp = encrypt(pattern(100));
    const auto file = read_bytes(drp);
    try {
        // The compatible header parser treats 4096 as an unknown version, not as an invalid file.
        format::parse_header(file.data());
        FAIL() << "read as a compatible header";
    } catch (const err_exception& e) {
        EXPECT_EQ(e.code(), err_version);
    }
    // A per-file reader without the format built in (the self-extracting stub).
    derived_keys keys;
    engine_test::derive(u"secret", keys);
    item_settings settings;
    item_context context;
    context.settings = &settings;
    context.keys = &keys;
    // The context has derived keys but no key cache for the authenticated format, so the item is
    // refused and one log entry is written.
    EXPECT_FALSE(decrypt_item(context, u16(drp)));
    ASSERT_EQ(context.log.size(), 1u);
    EXPECT_EQ(context.log[0]->text, u"Unsupported file version");
    expect_nothing_left();
}

TEST_F(StrongFormat, ForgedHeadersAreRefusedBeforeAnyKeyIsDerived) {
    const fs::path drp = encrypt(pattern(100));
    const auto file = read_bytes(drp);
    struct forged {
        std::size_t at;
        uint32_t value;
    };
    // Costs beyond the limits would take a reader's memory or time; an algorithm beyond 3.
    const std::vector<forged> cases = {{strong::memory_offset, strong::max_memory_kib + 1},
                                       {strong::memory_offset, 0},
                                       {strong::passes_offset, 0},
                                       {strong::passes_offset, strong::max_passes + 1}};
    for (const auto& c : cases) {
        auto bytes = file;
        format::put_u32(bytes.data() + c.at, c.value);
        EXPECT_THROW(strong::parse_header(bytes.data()), err_exception);
    }
    auto bytes = file;
    // Cipher numbers go from 0 to 3, so 4 in byte 6 is refused.
    bytes[6] = 4;
    EXPECT_THROW(strong::parse_header(bytes.data()), err_exception);
    const auto fields = strong::parse_header(file.data());
    // The unchanged header gives back exactly the costs it was written with.
    EXPECT_EQ(fields.cost, test_costs);
}

TEST_F(StrongFormat, HeaderReadersShowHintAndAlgorithmAndTheNameAfterThePassword) {
    options.hint = u"a hint";
    const fs::path drp = encrypt(pattern(100), 1, "named.txt");
    // Version, algorithm and hint are read without any password.
    const format::header_info header = read_file_header(u16(drp));
    EXPECT_EQ(header.version, 4096);
    EXPECT_EQ(header.algorithm, 1);
    EXPECT_EQ(header.hint, u"a hint");
    EXPECT_TRUE(is_strong_format_file(u16(drp)));

    // The cipher library is initialized before the stored name is decrypted.
    ASSERT_TRUE(varn32cipher::initialize());
    derived_keys keys;
    engine_test::derive(u"secret", keys);
    const auto name_with = [&](const std::u16string& password) {
        // Each call uses a fresh cache, so the result depends only on the password given.
        strong::key_cache cache;
        engine_test::password_buffer p(password);
        EXPECT_TRUE(cache.set_password(p.buffer, p.units));
        try {
            return read_stored_name(u16(drp), keys, &cache);
        } catch (const err_exception& e) {
            // The error text is returned, so a wrong password can be compared like a name.
            return e.text();
        }
    };
    EXPECT_EQ(name_with(u"secret"), u"named.txt");
    EXPECT_EQ(name_with(u"wrong"), u"Invalid password");
    try {
        // Without a key cache, the reader refuses the file as an unknown version.
        read_stored_name(u16(drp), keys); // a reader without the format's keys
        FAIL();
    } catch (const err_exception& e) {
        EXPECT_EQ(e.code(), err_version);
    }
}

class recording_prompts : public sfx_prompts {
public:
    // Answers yes to every question and keeps only the text of the last message shown.
    bool ask_yes_no(const std::u16string&, const std::u16string&) override { return true; }
    void show_message(box_kind, const std::u16string&, const std::u16string& text) override { shown = text; }
    std::u16string shown;
};

TEST_F(StrongFormat, SelfExtractingProgramsRefuseTheFormatWithAReason) {
    const fs::path drp = encrypt(pattern(100));
    write_bytes(dir / "stub.sfx", pattern(1000));
    recording_prompts prompts;
    std::u16string message;
    // Building a self-extracting program from a version-4096 file fails, and the reason is written
    // into the message buffer.
    EXPECT_FALSE(create_sfx(prompts, u16(drp), u16(dir / "stub.sfx"), nullptr, {&message, 8192}, nullptr));
    EXPECT_NE(message.find(u"authenticated format (version 4096)"), std::u16string::npos);
    // No output program is left next to the input.
    EXPECT_FALSE(fs::exists(dir / "plain.exe"));
}

// 5 GiB in a sparse file: sizes beyond 32 bits. Takes minutes; run with QL_LONG_TESTS=1.
TEST_F(StrongFormat, LongAFiveGibibyteSparseFileRoundTrips) {
    // Without QL_LONG_TESTS in the environment, the test is skipped.
    if (!std::getenv("QL_LONG_TESTS")) GTEST_SKIP() << "long test: set QL_LONG_TESTS=1";
    const uint64_t size = 5ull << 30;
    {
        std::ofstream f(dir / "big.bin", std::ios::binary);
        f << "start";
        // Seeking past the end and writing the last three bytes gives a file of exactly 5 GiB.
        // Where the file system allows, the gap stays unallocated.
        f.seekp(static_cast<std::streamoff>(size - 3));
        f << "end";
    }
    options.strong_format = true;
    EXPECT_EQ(run({dir / "big.bin"}), std::vector<std::u16string>{encrypted});
    // The encrypted size is computed in 64 bits, so a size past 4 GiB must still match
    // file_size_for.
    EXPECT_EQ(fs::file_size(dir / "big.drp"), strong::file_size_for(size));
    fs::remove(dir / "big.bin");
    EXPECT_EQ(run({dir / "big.drp"}), std::vector<std::u16string>{decrypted});
    // The restored file must have the full size, with its first and last bytes back in place.
    ASSERT_EQ(fs::file_size(dir / "big.bin"), size);
    std::ifstream f(dir / "big.bin", std::ios::binary);
    char start[5], end[3];
    f.read(start, 5);
    f.seekg(static_cast<std::streamoff>(size - 3));
    f.read(end, 3);
    EXPECT_EQ(std::string(start, 5), "start");
    EXPECT_EQ(std::string(end, 3), "end");
}

} // namespace
