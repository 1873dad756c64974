// The erase step's report: the companion's answer is the truth, file by file. What it refused or
// found changed stays and is reported; what went otherwise than asked (plainly, or only one name
// of a file with other names) gets a notice; nothing it refused is unlinked afterwards.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "codec/errors.h"
#include "companion_fixture.h"
#include "engine_test_support.h"
#include "scourmill/erase_originals.h"
#include "scourmill/frames.h"
#include "scourmill/protocol.h"
#include "varn32/paths.h"

using namespace scourmill;
namespace fs = std::filesystem;

namespace {

codec::original_file original_of(const fs::path& path) {
    codec::original_file original;
    EXPECT_TRUE(codec::identify_original(path_from_native(path.string()), original)) << path;
    original.path = path_from_native(path.string());
    return original;
}

// The report's entry for path, if any.
const codec::erase_failure* entry_for(const codec::erase_failures& report, const fs::path& path) {
    for (const codec::erase_failure& f : report)
        if (f.path == path_from_native(path.string())) return &f;
    return nullptr;
}

// A stand-in companion's side up to the files: answers the query and reads the drop.
void take_drop(int fd) {
    std::uint32_t message = 0;
    std::string payload;
    read_frame(fd, message, payload, 10000);
    write_frame(fd, msg_query, number_payload(2));
    while (read_frame(fd, message, payload, 10000) == read_result::ok && message != msg_drop_files) {
    }
}

class erase_report_test : public ::testing::Test {
protected:
    std::string socket() const { return (folder / "Scourmill").string(); }
    scratch_folder folder;
};

TEST_F(erase_report_test, each_file_the_companion_leaves_is_reported_and_kept) {
    companion_process companion(socket());
    ASSERT_TRUE(companion.ready());
    fs::create_directories(folder / "pub" / "work");
    fs::create_directories(folder / "victim");
    fs::create_directories(folder / "backup");
    for (const char* name : {"plain.txt", "a\377", "a\357\277\275", "grown.txt", "doc.txt", "target.txt"})
        write_text(folder / name, std::string("data of ") + name);
    write_text(folder / "pub" / "work" / "report.txt", "mine");
    write_text(folder / "victim" / "report.txt", "the victim's");
    fs::create_hard_link(folder / "doc.txt", folder / "backup" / "doc.txt");
    fs::create_symlink(folder / "target.txt", folder / "link.txt");

    struct row {
        fs::path path;
        int code;    // 0: no entry
        bool notice;
        bool stays;
    };
    const std::vector<row> rows{
        {folder / "plain.txt", 0, false, false},
        {folder / "a\377", 0, false, false},
        {folder / "grown.txt", codec::err_original_changed, false, true},
        {folder / "pub" / "work" / "report.txt", codec::err_folder_replaced, false, true},
        {folder / "doc.txt", codec::err_other_links, true, false},
        {folder / "link.txt", codec::err_erase, false, true},
    };
    codec::original_list originals;
    for (const row& r : rows) originals.push_back(original_of(r.path));
    // After the batch read them: one grows, one folder becomes a link to another's.
    std::ofstream(folder / "grown.txt", std::ios::app) << " and more";
    fs::rename(folder / "pub" / "work", folder / "pub" / "old");
    fs::create_directory_symlink(folder / "victim", folder / "pub" / "work");

    originals_eraser eraser(socket());
    const codec::erase_failures report = eraser.erase(originals, true);
    EXPECT_TRUE(eraser.used_companion());
    EXPECT_EQ(report.size(), 4u);
    for (const row& r : rows) {
        const codec::erase_failure* entry = entry_for(report, r.path);
        EXPECT_EQ(entry ? entry->code : 0, r.code) << r.path;
        if (entry) {
            EXPECT_EQ(entry->notice, r.notice) << r.path;
        }
        EXPECT_EQ(fs::exists(fs::symlink_status(r.path)), r.stays) << r.path;
    }
    EXPECT_EQ(read_text(folder / "a\357\277\275"), "data of a\357\277\275") << "the sibling of a\\377 stays";
    EXPECT_EQ(read_text(folder / "backup" / "doc.txt"), "data of doc.txt") << "shared data is not overwritten";
    EXPECT_EQ(read_text(folder / "victim" / "report.txt"), "the victim's");
    EXPECT_EQ(read_text(folder / "grown.txt"), "data of grown.txt and more");
    EXPECT_EQ(read_text(folder / "target.txt"), "data of target.txt");
}

TEST_F(erase_report_test, plain_deletion_instead_of_the_companion_is_said_per_file) {
    const fs::path file = folder / "a.txt";
    struct row {
        const char* what;
        std::function<void(int)> script; // empty: nothing listens
    } rows[] = {
        {"no companion", {}},
        {"turned away (busy)", [](int) {}},
        {"could not overwrite it",
         [](int fd) {
             take_drop(fd);
             write_frame(fd, msg_drop_files, std::string(1, char(failed)));
         }},
        {"hung up while working",
         [](int fd) {
             take_drop(fd);
             write_frame(fd, msg_working, number_payload(0));
         }},
        {"claimed it erased but left it",
         [](int fd) {
             take_drop(fd);
             write_frame(fd, msg_drop_files, std::string(1, char(erased)));
         }},
    };
    for (const row& r : rows) {
        write_text(file, "data");
        std::unique_ptr<fake_companion> companion;
        if (r.script) companion = std::make_unique<fake_companion>(socket(), r.script);
        originals_eraser eraser(socket());
        const codec::erase_failures report = eraser.erase({original_of(file)}, true);
        companion.reset();
        fs::remove(socket());
        EXPECT_FALSE(fs::exists(file)) << r.what;
        ASSERT_EQ(report.size(), 1u) << r.what;
        EXPECT_EQ(report[0].code, codec::err_erased_plainly) << r.what;
        EXPECT_TRUE(report[0].notice) << r.what;
        EXPECT_FALSE(report[0].detail.empty()) << r.what;
    }
}

TEST_F(erase_report_test, nothing_the_companion_refused_is_unlinked_afterwards) {
    write_text(folder / "a.txt", "data");
    fake_companion companion(socket(), [](int fd) {
        take_drop(fd);
        write_frame(fd, msg_drop_files, std::string(1, char(refused)));
    });
    originals_eraser eraser(socket());
    const codec::erase_failures report = eraser.erase({original_of(folder / "a.txt")}, true);
    EXPECT_EQ(read_text(folder / "a.txt"), "data");
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].code, codec::err_erase);
    EXPECT_FALSE(report[0].notice);
}

TEST_F(erase_report_test, a_stop_ends_the_wait_even_when_the_companion_does_not_answer) {
    std::promise<void> working, release;
    fake_companion companion(socket(), [&](int fd) {
        take_drop(fd);
        working.set_value();
        release.get_future().wait(); // never answers, not even the cancel
    });
    codec::original_list originals;
    for (const char* name : {"a.txt", "b.txt"}) {
        write_text(folder / name, "data");
        originals.push_back(original_of(folder / name));
    }
    originals_eraser eraser(socket());
    std::thread stopper([&] {
        working.get_future().wait();
        eraser.stop();
    });
    const codec::erase_failures report = eraser.erase(originals, true);
    stopper.join();
    release.set_value();
    EXPECT_EQ(read_text(folder / "a.txt"), "data");
    EXPECT_EQ(read_text(folder / "b.txt"), "data");
    ASSERT_EQ(report.size(), 2u) << "each file left by the stop is reported";
    for (const codec::erase_failure& f : report) EXPECT_EQ(f.code, codec::err_erase);
}

} // namespace
