// The companion program over its real socket: what it erases and what it refuses.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "companion_fixture.h"
#include "erase_record.h"
#include "scourmill/client.h"
#include "scourmill/frames.h"
#include "scourmill/protocol.h"
#include "scourmill/socket_checks.h"

using namespace scourmill;
namespace fs = std::filesystem;

namespace {

std::vector<erase_item> items_of(const std::vector<std::string>& paths, bool with_records = true) {
    std::vector<erase_item> items;
    for (const std::string& p : paths) items.push_back({p, with_records ? record_of(p) : std::nullopt});
    // A drop carries records for all of its files or for none.
    if (with_records)
        for (erase_item& item : items)
            if (!item.record) item.record = file_record{};
    return items;
}

// What a descriptor opened before the erase still sees of the file's contents.
std::string contents_through(int fd) {
    std::string data(std::size_t(::lseek(fd, 0, SEEK_END)), '\0');
    if (::pread(fd, data.data(), data.size(), 0) != ssize_t(data.size())) return "unreadable";
    return data;
}

class companion_test : public ::testing::Test {
protected:
    std::string socket() const { return (folder / "Scourmill").string(); }
    scratch_folder folder;
};

TEST_F(companion_test, erases_regular_files_by_overwriting_them_before_unlinking) {
    companion_process companion(socket());
    ASSERT_TRUE(companion.ready());
    const std::vector<std::string> names{"big.bin", "empty.txt", "name with blanks é.txt"};
    std::vector<std::string> paths;
    std::vector<int> held;
    for (std::size_t i = 0; i < names.size(); ++i) {
        paths.push_back((folder / names[i]).string());
        write_text(paths.back(), i == 1 ? std::string() : std::string(i == 0 ? (3 << 20) + 5 : 100, char('A' + i)));
        held.push_back(::open(paths.back().c_str(), O_RDONLY | O_CLOEXEC));
    }

    companion_client client(socket());
    ASSERT_TRUE(client.open());
    std::vector<std::uint8_t> statuses;
    ASSERT_EQ(client.erase(items_of(paths), statuses), erase_outcome::answered);
    EXPECT_EQ(statuses, std::vector<std::uint8_t>(names.size(), erased));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(paths[i]))) << names[i];
        const std::string seen = contents_through(held[i]);
        EXPECT_EQ(seen, std::string(seen.size(), '\0')) << names[i] << " was not overwritten";
        EXPECT_EQ(seen.size(), i == 1 ? 0u : i == 0 ? (3u << 20) + 5 : 100u);
        ::close(held[i]);
    }
}

TEST_F(companion_test, erases_exactly_the_named_bytes_never_a_sibling) {
    companion_process companion(socket());
    ASSERT_TRUE(companion.ready());
    // A lone 0xFF, a real U+FFFD, and both: each erases its own file only.
    const std::vector<std::string> names{"a\377", "a\357\277\275", "a\377\357\277\275"};
    for (const std::string& erased_name : names) {
        for (const std::string& name : names) write_text(folder / name, "data of " + name);
        companion_client client(socket());
        ASSERT_TRUE(client.open());
        std::vector<std::uint8_t> statuses;
        ASSERT_EQ(client.erase(items_of({(folder / erased_name).string()}), statuses), erase_outcome::answered);
        EXPECT_EQ(statuses, std::vector<std::uint8_t>{erased});
        for (const std::string& name : names) {
            if (name == erased_name)
                EXPECT_FALSE(fs::exists(folder / name));
            else
                EXPECT_EQ(read_text(folder / name), "data of " + name) << "a sibling was erased";
        }
    }
}

TEST_F(companion_test, reports_each_file_it_leaves_and_why) {
    companion_process companion(socket());
    ASSERT_TRUE(companion.ready());
    const std::string victim = (folder / "victim.txt").string();
    write_text(victim, "keep me");
    fs::create_symlink(victim, folder / "link.txt");
    fs::create_directory(folder / "folder");
    ::mkfifo((folder / "pipe").c_str(), 0600);
    write_text(folder / "foreign.txt", "someone else's");
    const bool can_chown = ::chown((folder / "foreign.txt").c_str(), 65534, 65534) == 0;
    write_text(folder / "shared.txt", "shared");
    fs::create_hard_link(folder / "shared.txt", folder / "other-name.txt");
    write_text(folder / "grown.txt", "data");
    write_text(folder / "fine.txt", "data");

    struct row {
        std::string path;
        std::uint8_t status;
    };
    std::vector<row> rows{
        {(folder / "link.txt").string(), refused},
        {(folder / "folder").string(), refused},
        {(folder / "pipe").string(), refused},
        {(folder / "missing" / "x.txt").string(), failed},
        {(folder / "shared.txt").string(), link_removed},
        {(folder / "grown.txt").string(), changed},
        {(folder / "fine.txt").string(), erased},
    };
    if (can_chown) rows.push_back({(folder / "foreign.txt").string(), refused});

    std::vector<std::string> paths;
    for (const row& r : rows) paths.push_back(r.path);
    const std::vector<erase_item> items = items_of(paths);
    std::ofstream(folder / "grown.txt", std::ios::app) << " appended after it was read";
    companion_client client(socket());
    ASSERT_TRUE(client.open());
    std::vector<std::uint8_t> statuses;
    ASSERT_EQ(client.erase(items, statuses), erase_outcome::answered);
    ASSERT_EQ(statuses.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(statuses[i], rows[i].status) << rows[i].path;

    EXPECT_EQ(read_text(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_TRUE(fs::is_directory(folder / "folder"));
    EXPECT_TRUE(fs::exists(folder / "pipe"));
    EXPECT_EQ(read_text(folder / "foreign.txt"), "someone else's");
    EXPECT_EQ(read_text(folder / "other-name.txt"), "shared");
    EXPECT_EQ(read_text(folder / "grown.txt"), "data appended after it was read");
}

TEST_F(companion_test, a_drop_without_identities_is_still_checked) {
    companion_process companion(socket());
    ASSERT_TRUE(companion.ready());
    fs::create_directory(folder / "real");
    write_text(folder / "real" / "x.txt", "data");
    fs::create_directory_symlink(folder / "real", folder / "alias");
    write_text(folder / "plain.txt", "data");
    companion_client client(socket());
    ASSERT_TRUE(client.open());
    std::vector<std::uint8_t> statuses;
    ASSERT_EQ(client.erase(items_of({(folder / "alias" / "x.txt").string(), (folder / "plain.txt").string(), "relative.txt"},
                                    false),
                           statuses),
              erase_outcome::answered);
    EXPECT_EQ(statuses, (std::vector<std::uint8_t>{refused, erased, refused}));
    EXPECT_EQ(read_text(folder / "real" / "x.txt"), "data");
}

TEST_F(companion_test, a_long_list_goes_in_several_drops) {
    companion_process companion(socket());
    ASSERT_TRUE(companion.ready());
    std::vector<std::string> paths;
    for (std::uint32_t i = 0; i < max_request_files + 5; ++i) {
        paths.push_back((folder / std::string("f").append(std::to_string(i))).string());
        write_text(paths.back(), "x");
    }
    companion_client client(socket());
    ASSERT_TRUE(client.open());
    std::vector<std::uint8_t> statuses;
    ASSERT_EQ(client.erase(items_of(paths), statuses), erase_outcome::answered);
    EXPECT_EQ(statuses, std::vector<std::uint8_t>(paths.size(), erased));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1) << "only the socket";
}

TEST_F(companion_test, a_cancel_sent_with_the_drop_leaves_every_file) {
    companion_process companion(socket());
    ASSERT_TRUE(companion.ready());
    std::vector<std::string> paths;
    for (const char* name : {"one.txt", "two.txt"}) {
        paths.push_back((folder / name).string());
        write_text(paths.back(), "data");
    }
    const int fd = connect_to_companion(socket());
    ASSERT_GE(fd, 0);
    // Both frames in one write, so the cancel is there before the first file is begun.
    const std::string drop = drop_payload(items_of(paths, false));
    std::string frames(8, '\0');
    const std::uint32_t header[] = {msg_drop_files, std::uint32_t(drop.size()), msg_cancel, 0};
    std::memcpy(frames.data(), header, 8);
    frames += drop;
    frames.append(reinterpret_cast<const char*>(header + 2), 8);
    ASSERT_EQ(::send(fd, frames.data(), frames.size(), MSG_NOSIGNAL), ssize_t(frames.size()));
    std::uint32_t message = 0;
    std::string answer;
    ASSERT_EQ(read_frame(fd, message, answer, 10000), read_result::ok);
    EXPECT_EQ(message, msg_drop_files);
    EXPECT_EQ(answer, std::string(2, char(not_done)));
    for (const std::string& p : paths) EXPECT_EQ(read_text(p), "data");
    ::close(fd);
}

TEST_F(companion_test, replaces_a_dead_companions_socket_but_not_a_running_one) {
    {
        fake_companion dead(socket(), [](int) {});
        ASSERT_TRUE(socket_answers(socket()));
    }
    // The stand-in is gone; its socket file stays behind.
    ASSERT_TRUE(fs::is_socket(socket()));
    companion_process first(socket());
    ASSERT_TRUE(first.ready());
    companion_process second(socket());
    EXPECT_EQ(second.wait_exit(), 1) << "a second companion must not take the socket over";
    EXPECT_TRUE(socket_answers(socket()));

    write_text(folder / "not-a-socket", "data");
    companion_process third((folder / "not-a-socket").string());
    EXPECT_EQ(third.wait_exit(), 1);
    EXPECT_EQ(read_text(folder / "not-a-socket"), "data");
}

} // namespace
