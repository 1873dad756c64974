// The companion's erasing of one file, in process: which file it touches, how, and what it
// reports, for names that are not UTF-8, shared data, files changed or moved since they were
// read, and a cancel during the overwrite.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "erase_record.h"
#include "file_eraser.h"
#include "scourmill/protocol.h"
#include "scratch_folder.h"

using namespace scourmill;
namespace fs = std::filesystem;

namespace {

// What a descriptor opened before the erase still sees.
std::string contents_through(int fd) {
    std::string data(std::size_t(::lseek(fd, 0, SEEK_END)), '\0');
    if (::pread(fd, data.data(), data.size(), 0) != ssize_t(data.size())) return "unreadable";
    return data;
}

bool zeros(const std::string& data) { return data == std::string(data.size(), '\0'); }

std::uint8_t erase(const fs::path& path, const std::optional<file_record>& record,
                   const std::function<bool()>& keep_going = {}) {
    return erase_file(path.string(), record, ::getuid(), keep_going);
}

TEST(file_eraser, a_name_is_its_bytes_and_a_sibling_that_differs_only_there_stays) {
    // A lone 0xFF, the real U+FFFD that a lossy conversion would make of it, and both.
    const std::string lone = "a\377", replacement = "a\357\277\275", both = "a\377\357\277\275";
    struct row {
        std::string erased;
    } rows[] = {{lone}, {replacement}, {both}};
    for (const row& r : rows) {
        scratch_folder folder;
        for (const std::string& name : {lone, replacement, both}) write_text(folder / name, "data of " + name);
        for (const bool with_record : {true, false}) {
            if (!fs::exists(folder / r.erased)) write_text(folder / r.erased, "data of " + r.erased);
            const auto record = with_record ? record_of(folder / r.erased) : std::nullopt;
            EXPECT_EQ(erase(folder / r.erased, record), erased);
            for (const std::string& name : {lone, replacement, both}) {
                if (name == r.erased)
                    EXPECT_FALSE(fs::exists(folder / name));
                else
                    EXPECT_EQ(read_text(folder / name), "data of " + name) << "a sibling was touched";
            }
        }
    }
}

TEST(file_eraser, a_file_with_other_names_loses_only_this_name_and_keeps_its_data) {
    scratch_folder folder;
    fs::create_directory(folder / "backup");
    write_text(folder / "doc.txt", "shared data");
    fs::create_hard_link(folder / "doc.txt", folder / "backup" / "doc.txt");
    EXPECT_EQ(erase(folder / "doc.txt", record_of(folder / "doc.txt")), link_removed);
    EXPECT_FALSE(fs::exists(folder / "doc.txt"));
    EXPECT_EQ(read_text(folder / "backup" / "doc.txt"), "shared data");

    // Without a record too.
    fs::create_hard_link(folder / "backup" / "doc.txt", folder / "again.txt");
    EXPECT_EQ(erase(folder / "again.txt", std::nullopt), link_removed);
    EXPECT_EQ(read_text(folder / "backup" / "doc.txt"), "shared data");
}

TEST(file_eraser, a_file_that_is_not_the_one_read_is_left_alone) {
    struct row {
        const char* what;
        std::function<void(const fs::path&)> change;
    } rows[] = {
        {"appended to", [](const fs::path& p) { std::ofstream(p, std::ios::app) << "more"; }},
        {"rewritten at the same size",
         [](const fs::path& p) {
             ::usleep(20000); // a later time than the one recorded, even on coarse clocks
             write_text(p, "DATA");
         }},
        {"replaced by another file",
         [](const fs::path& p) {
             write_text(p.string() + ".new", "data");
             fs::rename(p.string() + ".new", p);
         }},
        {"its mode changed",
         [](const fs::path& p) {
             ::usleep(20000);
             fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
         }},
    };
    for (const row& r : rows) {
        scratch_folder folder;
        const fs::path file = folder / "report.txt";
        write_text(file, "data");
        const auto record = record_of(file);
        r.change(file);
        const std::string now = read_text(file);
        EXPECT_EQ(erase(file, record), changed) << r.what;
        EXPECT_EQ(read_text(file), now) << r.what;
    }
}

TEST(file_eraser, a_folder_swapped_for_a_link_is_not_followed) {
    scratch_folder folder;
    fs::create_directories(folder / "pub" / "work");
    fs::create_directories(folder / "victim");
    write_text(folder / "pub" / "work" / "report.txt", "mine");
    write_text(folder / "victim" / "report.txt", "the victim's");
    const auto record = record_of(folder / "pub" / "work" / "report.txt");

    // Between the read and the erase the folder becomes a link to the victim's.
    fs::rename(folder / "pub" / "work", folder / "pub" / "old");
    fs::create_directory_symlink(folder / "victim", folder / "pub" / "work");
    EXPECT_EQ(erase(folder / "pub" / "work" / "report.txt", record), folder_changed);
    EXPECT_EQ(erase(folder / "pub" / "work" / "report.txt", std::nullopt), refused)
        << "without a record no link in the folder path is followed";
    EXPECT_EQ(read_text(folder / "victim" / "report.txt"), "the victim's");
    EXPECT_EQ(read_text(folder / "pub" / "old" / "report.txt"), "mine");
}

TEST(file_eraser, refuses_what_is_not_a_regular_file_of_the_user) {
    scratch_folder folder;
    write_text(folder / "victim.txt", "keep me");
    fs::create_symlink(folder / "victim.txt", folder / "link.txt");
    fs::create_directory(folder / "folder");
    ::mkfifo((folder / "pipe").c_str(), 0600);
    struct row {
        std::string path;
        std::uint8_t status;
    } rows[] = {
        {(folder / "link.txt").string(), refused},
        {(folder / "folder").string(), refused},
        {(folder / "pipe").string(), refused},
        {"relative.txt", refused},
        {(folder / "folder" / "..").string(), refused},
        {(folder / "folder" / ".." / "victim.txt").string(), refused},
        {(folder / "missing" / "x.txt").string(), failed},
        {(folder / "missing.txt").string(), failed},
    };
    for (const row& r : rows) EXPECT_EQ(erase_file(r.path, std::nullopt, ::getuid(), {}), r.status) << r.path;
    EXPECT_EQ(read_text(folder / "victim.txt"), "keep me");
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_TRUE(fs::exists(folder / "pipe"));
}

TEST(file_eraser, overwrites_before_unlinking_and_a_cancel_stops_part_way) {
    scratch_folder folder;
    const fs::path file = folder / "big.bin";
    write_text(file, std::string((3 << 20) + 5, 'A'));
    int held = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(erase(file, record_of(file)), erased);
    EXPECT_FALSE(fs::exists(file));
    std::string seen = contents_through(held);
    EXPECT_EQ(seen.size(), (3u << 20) + 5);
    EXPECT_TRUE(zeros(seen));
    ::close(held);

    write_text(file, std::string(3 << 20, 'A'));
    held = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    int asked = 0;
    EXPECT_EQ(erase(file, record_of(file), [&] { return ++asked < 2; }), interrupted);
    EXPECT_FALSE(fs::exists(file)) << "a partly zeroed file is no longer the user's";
    seen = contents_through(held);
    EXPECT_TRUE(zeros(seen.substr(0, 1 << 20)));
    EXPECT_EQ(seen.substr(2 << 20), std::string(1 << 20, 'A')) << "stopped after the first chunk";
    ::close(held);
}

} // namespace
