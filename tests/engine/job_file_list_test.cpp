// Building the job file list from dropped items, and reading a file's header without password.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "codec/errors.h"
#include "codec/file_info.h"
#include "codec/job_file_list.h"
#include "engine_test_support.h"

using namespace codec;
using engine_test::u16;
using engine_test::write_bytes;
namespace fs = engine_test::fs;

namespace {

// Copies each pointed-to text and sorts the copies, so comparisons do not depend on the order in
// which folders are walked.
std::vector<std::u16string> texts(const string_list& list) {
    std::vector<std::u16string> t;
    for (auto& p : list) t.push_back(*p);
    std::sort(t.begin(), t.end());
    return t;
}

} // namespace

TEST(JobFileList, ExpandsFoldersByRecursionAndFilter) {
    engine_test::scratch_dir dir;
    fs::create_directories(dir / "top" / "sub");
    write_bytes(dir / "top" / "a.txt", {1});
    write_bytes(dir / "top" / "b.DRP", {1});
    write_bytes(dir / "top" / "sub" / "c.txt", {1});
    write_bytes(dir / "loose.drp", {1});
    // One dropped folder with a subfolder, and one loose encrypted file beside it.
    const string_list dropped{make_string(dir.wide("top")), make_string(dir.wide("loose.drp"))};

    struct row {
        bool recurse;
        int filter;
        std::vector<std::string> files;
        bool decrypt_mode;
    };
    // filter_encrypted keeps "b.DRP", so the extension test ignores case. decrypt_mode is true
    // only in the row whose result is all ".drp" files. has_folders is true in every row because a
    // folder was dropped.
    const row rows[] = {
        {true, filter_all, {"loose.drp", "top/a.txt", "top/b.DRP", "top/sub/c.txt"}, false},
        {false, filter_all, {"loose.drp", "top/a.txt", "top/b.DRP"}, false},
        {true, filter_encrypted, {"loose.drp", "top/b.DRP"}, true},
        {true, filter_plain, {"top/a.txt", "top/sub/c.txt"}, false},
    };
    for (const row& r : rows) {
        // The list starts with a stale entry, so the expectations show that rebuild_file_list
        // replaces the contents instead of appending to them.
        string_list files{make_string(u"stale")};
        const file_list_flags flags = rebuild_file_list(dropped, r.recurse, r.filter, files);
        std::vector<std::u16string> expected;
        for (auto& f : r.files) expected.push_back(dir.wide(f));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(texts(files), expected) << r.recurse << r.filter;
        EXPECT_EQ(flags.decrypt_mode, r.decrypt_mode) << r.recurse << r.filter;
        EXPECT_TRUE(flags.has_folders);
    }
}

TEST(JobFileList, AnEmptyResultStaysInDecryptMode) {
    engine_test::scratch_dir dir;
    write_bytes(dir / "only.drp", {1});
    string_list files;
    // Filtering the only dropped file out leaves nothing, yet decrypt_mode stays true. No folder
    // was dropped, so has_folders is false.
    const file_list_flags flags = rebuild_file_list({make_string(dir.wide("only.drp"))}, true, filter_plain, files);
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(flags.decrypt_mode);
    EXPECT_FALSE(flags.has_folders);
}

TEST(FileInfo, ReadsHeadersWithoutPassword) {
    engine_test::scratch_dir dir;
    std::vector<uint8_t> v2048(744, 0);
    // This is a version-2048 header with algorithm byte 2 and hint "hi", padded to 744 bytes.
    std::memcpy(v2048.data(), "drp\0\x00\x08\x02\x00h\0i\0", 12);
    write_bytes(dir / "a.drp", v2048);
    // Only six bytes exist, but a version-512 header is still read from them. Its algorithm shows
    // as AES.
    write_bytes(dir / "b.drp", {'d', 'r', 'p', 0, 0x00, 0x02});
    write_bytes(dir / "c.drp", {'n', 'o'});

    const auto a = read_file_header(dir.wide("a.drp"));
    EXPECT_EQ(a.version, 2048);
    EXPECT_EQ(std::u16string(algorithm_display_name(a.algorithm)), u"CAST-256");
    EXPECT_EQ(a.hint, u"hi");
    const auto b = read_file_header(dir.wide("b.drp"));
    EXPECT_EQ(b.version, 512);
    EXPECT_EQ(std::u16string(algorithm_display_name(b.algorithm)), u"AES");
    // -1, as parsed from a 0xFF algorithm byte, also shows as AES.
    EXPECT_EQ(std::u16string(algorithm_display_name(-1)), u"AES");
    // A two-byte file with a foreign magic gives code 5, the invalid-file message. A missing file
    // gives code 2, the open error.
    for (auto [name, code] : {std::pair{"c.drp", 5}, std::pair{"missing.drp", 2}}) {
        try {
            read_file_header(dir.wide(name));
            ADD_FAILURE() << name;
        } catch (const err_exception& e) {
            EXPECT_EQ(e.code(), code) << name;
        }
    }
}
