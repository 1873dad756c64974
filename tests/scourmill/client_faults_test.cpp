// The erase step against missing, stale, foreign and ill-behaved companions: the originals are
// always deleted (plainly), nothing hangs, and a stop leaves the rest alone.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <future>

#include "companion_fixture.h"
#include "engine_test_support.h"
#include "scourmill/erase_originals.h"
#include "scourmill/frames.h"
#include "scourmill/protocol.h"

using namespace scourmill;
namespace fs = std::filesystem;

namespace {

class client_faults_test : public ::testing::Test {
protected:
    // Rebuilds both originals and the list; the table-driven test calls it again for each row,
    // because every row deletes the files.
    void SetUp() override {
        paths.clear();
        for (const char* name : {"a.txt", "b.txt"}) {
            write_text(folder / name, "original");
            codec::original_file original;
            ASSERT_TRUE(codec::identify_original(engine_test::u16(folder / name), original));
            paths.push_back(original);
        }
    }
    std::string socket() const { return (folder / "Scourmill").string(); }
    bool all_gone() const { return !fs::exists(folder / "a.txt") && !fs::exists(folder / "b.txt"); }
    bool all_there() const { return fs::exists(folder / "a.txt") && fs::exists(folder / "b.txt"); }

    scratch_folder folder;
    codec::original_list paths;
};

// Reads one request and checks its number (the files' identities that come before a drop are
// passed over).
bool expect_request(int fd, std::uint32_t wanted, std::string* payload = nullptr) {
    std::uint32_t message = 0;
    std::string data;
    do {
        // Any result other than ok, including running out of the 10000 limit, gives false.
        if (read_frame(fd, message, data, 10000) != read_result::ok) return false;
    } while (message == msg_identities && wanted != msg_identities);
    if (message != wanted) return false;
    if (payload) *payload = data;
    return true;
}

TEST_F(client_faults_test, without_a_companion_originals_are_deleted_plainly) {
    originals_eraser eraser(socket());
    eraser.erase(paths, true);
    EXPECT_FALSE(eraser.used_companion());
    EXPECT_TRUE(all_gone());
}

TEST_F(client_faults_test, a_stale_socket_with_nobody_listening_means_plain_deletion) {
    // A socket file is bound and closed without listening, leaving a path on disk that refuses
    // connections.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket().c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    originals_eraser eraser(socket());
    eraser.erase(paths, true);
    EXPECT_FALSE(eraser.used_companion());
    EXPECT_TRUE(all_gone());
}

TEST_F(client_faults_test, a_companion_is_not_asked_when_the_user_does_not_want_it) {
    std::atomic<bool> asked{false};
    {
        fake_companion companion(socket(), [&](int) { asked = true; });
        originals_eraser eraser(socket());
        // false means the user declines the companion, so the eraser must not ask it and deletes
        // plainly.
        eraser.erase(paths, false);
        EXPECT_FALSE(eraser.used_companion());
        EXPECT_TRUE(all_gone());
        // Lets the stand-in's thread end.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socket().c_str());
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::close(fd);
    }
}

// Companions that answer badly: each ends in plain deletion of every original.
TEST_F(client_faults_test, bad_answers_and_hang_ups_end_in_plain_deletion) {
    struct row {
        const char* what;
        std::function<void(int)> script;
        bool used;
    } rows[] = {
        {"answers 0", [](int fd) { expect_request(fd, msg_query) && write_frame(fd, msg_query, number_payload(0)); },
         false},
        {"answers another message",
         [](int fd) { expect_request(fd, msg_query) && write_frame(fd, msg_cancel, number_payload(2)); }, false},
        {"answers with a malformed length",
         [](int fd) { expect_request(fd, msg_query) && write_frame(fd, msg_query, "xyz"); }, false},
        {"hangs up at the query", [](int) {}, false},
        {"hangs up after taking the files",
         [](int fd) {
             expect_request(fd, msg_query) && write_frame(fd, msg_query, number_payload(2)) &&
                 expect_request(fd, msg_drop_files);
         },
         true},
        {"claims success without erasing",
         [](int fd) {
             // Claims both files erased without touching them; the test only checks that they end
             // deleted.
             expect_request(fd, msg_query) && write_frame(fd, msg_query, number_payload(2)) &&
                 expect_request(fd, msg_drop_files) && write_frame(fd, msg_drop_files, std::string(2, char(erased)));
         },
         true},
        {"reports a wrong count",
         [](int fd) {
             // Five results for a list of two files.
             expect_request(fd, msg_query) && write_frame(fd, msg_query, number_payload(2)) &&
                 expect_request(fd, msg_drop_files) && write_frame(fd, msg_drop_files, std::string(5, char(erased)));
         },
         true},
    };
    for (const row& r : rows) {
        // Recreates the originals the previous row deleted.
        SetUp();
        fake_companion companion(socket(), r.script);
        originals_eraser eraser(socket());
        eraser.erase(paths, true);
        EXPECT_EQ(eraser.used_companion(), r.used) << r.what;
        EXPECT_TRUE(all_gone()) << r.what;
    }
}

TEST_F(client_faults_test, a_companion_that_never_answers_is_given_up) {
    std::promise<void> done;
    // The script blocks until the promise is set, so the eraser must give up on its own. set_value
    // comes after erase returns, so the thread can end before the destructor joins it.
    fake_companion companion(socket(), [&](int) { done.get_future().wait(); });
    originals_eraser eraser(socket());
    eraser.erase(paths, true);
    done.set_value();
    EXPECT_FALSE(eraser.used_companion());
    EXPECT_TRUE(all_gone());
}

TEST_F(client_faults_test, answer_one_is_followed_by_the_preparation) {
    std::atomic<bool> prepared{false};
    fake_companion companion(socket(), [&](int fd) {
        // An answer of 1 to the query must be followed by a msg_prepare request before the list.
        if (!expect_request(fd, msg_query) || !write_frame(fd, msg_query, number_payload(1))) return;
        if (!expect_request(fd, msg_prepare) || !write_frame(fd, msg_prepare, number_payload(0))) return;
        prepared = true;
        std::string block;
        // Reports failed for both files, which the eraser then deletes itself.
        if (expect_request(fd, msg_drop_files, &block)) write_frame(fd, msg_drop_files, std::string(2, char(failed)));
    });
    originals_eraser eraser(socket());
    eraser.erase(paths, true);
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(eraser.used_companion());
    EXPECT_TRUE(all_gone()) << "files the companion failed on are deleted plainly";
}

TEST_F(client_faults_test, a_stop_sends_the_cancel_and_leaves_the_rest) {
    std::promise<void> working;
    std::atomic<bool> cancel_seen{false};
    fake_companion companion(socket(), [&](int fd) {
        if (!expect_request(fd, msg_query) || !write_frame(fd, msg_query, number_payload(2))) return;
        if (!expect_request(fd, msg_drop_files)) return;
        // The stopper is released only once the companion holds the list, so the stop lands
        // mid-work; the script then waits for the cancel and answers not_done for both files.
        working.set_value();
        cancel_seen = expect_request(fd, msg_cancel);
        write_frame(fd, msg_drop_files, std::string(2, char(not_done)));
    });
    originals_eraser eraser(socket());
    std::thread stopper([&] {
        working.get_future().wait();
        eraser.stop();
    });
    bool started = false;
    eraser.erase(paths, true, [&] { started = true; });
    stopper.join();
    EXPECT_TRUE(started);
    EXPECT_TRUE(cancel_seen);
    // Both files still exist, since the companion answered not_done for them.
    EXPECT_TRUE(all_there()) << "a stop leaves the files not yet erased";
}

TEST_F(client_faults_test, a_socket_of_another_user_is_not_trusted) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the socket to another user";
    std::atomic<bool> asked{false};
    {
        fake_companion companion(socket(), [&](int fd) { asked = expect_request(fd, msg_query); });
        // The socket now belongs to another user; the eraser must turn away before sending any
        // query.
        ASSERT_EQ(::chown(socket().c_str(), 65534, 65534), 0);
        originals_eraser eraser(socket());
        eraser.erase(paths, true);
        EXPECT_FALSE(eraser.used_companion());
        EXPECT_TRUE(all_gone());
        // A connection wakes the script, which reads end of file and returns, so the destructor's
        // join does not wait out its poll.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socket().c_str());
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::close(fd);
    }
    // Read after the block, once the destructor has joined the thread that writes asked.
    EXPECT_FALSE(asked);
}

} // namespace
