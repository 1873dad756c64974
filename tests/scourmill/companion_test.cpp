// The companion program over its real socket: what it erases and what it refuses.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "companion_fixture.h"
#include "engine_test_support.h"
#include "scourmill/client.h"
#include "scourmill/protocol.h"

using namespace scourmill;
namespace fs = std::filesystem;

namespace {

string_list list_of(const std::vector<std::string>& paths) {
    string_list list;
    for (const std::string& p : paths) list.push_back(make_string(engine_test::u16(p)));
    return list;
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
    ASSERT_TRUE(client.erase(list_of(paths), statuses));
    EXPECT_EQ(statuses, std::vector<std::uint8_t>(names.size(), erased));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(paths[i]))) << names[i];
        const std::string seen = contents_through(held[i]);
        EXPECT_EQ(seen, std::string(seen.size(), '\0')) << names[i] << " was not overwritten";
        EXPECT_EQ(seen.size(), i == 1 ? 0u : i == 0 ? (3u << 20) + 5 : 100u);
        ::close(held[i]);
    }
}

TEST_F(companion_test, refuses_what_is_not_a_regular_file_of_the_user_and_erases_nothing) {
    companion_process companion(socket());
    ASSERT_TRUE(companion.ready());
    const std::string victim = (folder / "victim.txt").string();
    write_text(victim, "keep me");
    fs::create_symlink(victim, folder / "link.txt");
    fs::create_directory(folder / "folder");
    ::mkfifo((folder / "pipe").c_str(), 0600);
    write_text(folder / "foreign.txt", "someone else's");
    const bool can_chown = ::chown((folder / "foreign.txt").c_str(), 65534, 65534) == 0;

    struct row {
        std::string path;
        std::uint8_t status;
    };
    std::vector<row> rows{
        {(folder / "link.txt").string(), refused},
        {(folder / "folder").string(), refused},
        {(folder / "pipe").string(), refused},
        {"relative.txt", refused},
        {(folder / "missing" / "x.txt").string(), failed},
        {(folder / "folder" / "..").string(), refused},
    };
    if (can_chown) rows.push_back({(folder / "foreign.txt").string(), refused});

    std::vector<std::string> paths;
    for (const row& r : rows) paths.push_back(r.path);
    companion_client client(socket());
    ASSERT_TRUE(client.open());
    std::vector<std::uint8_t> statuses;
    ASSERT_TRUE(client.erase(list_of(paths), statuses));
    ASSERT_EQ(statuses.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(statuses[i], rows[i].status) << rows[i].path;

    EXPECT_EQ(read_text(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_TRUE(fs::is_directory(folder / "folder"));
    EXPECT_TRUE(fs::exists(folder / "pipe"));
    EXPECT_EQ(read_text(folder / "foreign.txt"), "someone else's");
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
