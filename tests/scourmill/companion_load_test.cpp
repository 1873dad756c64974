// The companion serves every program of its user at once, and no client can stall it, bloat it
// or keep it from ending: idle, flooding and non-reading clients.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "companion_fixture.h"
#include "erase_record.h"
#include "listener.h"
#include "scourmill/client.h"
#include "scourmill/frames.h"
#include "scourmill/protocol.h"

using namespace scourmill;
namespace fs = std::filesystem;

namespace {

int raw_connection(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Waits (generously) until the companion has closed its end of fd.
bool hung_up_on(int fd) {
    pollfd p{fd, POLLRDHUP, 0};
    return ::poll(&p, 1, 30000) > 0 && (p.revents & (POLLHUP | POLLRDHUP));
}

class companion_load_test : public ::testing::Test {
protected:
    void SetUp() override {
        companion = std::make_unique<companion_process>(socket());
        ASSERT_TRUE(companion->ready());
    }
    std::string socket() const { return (folder / "Scourmill").string(); }

    // Erases one new file through a client of its own; true when it was erased.
    bool erase_one(const std::string& name) {
        const fs::path file = folder / name;
        write_text(file, "data");
        companion_client client(socket());
        if (!client.open()) return false;
        std::vector<std::uint8_t> statuses;
        return client.erase({{file.string(), record_of(file)}}, statuses) == erase_outcome::answered &&
               statuses == std::vector<std::uint8_t>{erased} && !fs::exists(file);
    }

    scratch_folder folder;
    std::unique_ptr<companion_process> companion;
};

TEST_F(companion_load_test, several_programs_are_served_at_once) {
    // Each client holds its connection open while the others are served.
    std::vector<std::unique_ptr<companion_client>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<companion_client>(socket()));
        ASSERT_TRUE(clients.back()->open()) << i;
    }
    std::vector<std::thread> threads;
    std::vector<int> ok(clients.size(), 0);
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const fs::path file = folder / std::string("f").append(std::to_string(i));
        write_text(file, std::string(1 << 20, 'x'));
        threads.emplace_back([&, i, file] {
            std::vector<std::uint8_t> statuses;
            ok[i] = clients[i]->erase({{file.string(), record_of(file)}}, statuses) == erase_outcome::answered &&
                    statuses == std::vector<std::uint8_t>{erased};
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(ok, std::vector<int>(clients.size(), 1));
}

TEST_F(companion_load_test, idle_connections_cannot_hold_it) {
    std::vector<int> idle;
    for (std::size_t i = 0; i < listener::max_sessions + 4; ++i) idle.push_back(raw_connection(socket()));
    EXPECT_TRUE(erase_one("after-idle.txt"));
    // The oldest idle connections were closed to make room.
    EXPECT_TRUE(hung_up_on(idle.front()));
    for (int fd : idle) ::close(fd);
}

TEST_F(companion_load_test, floods_are_refused_without_costing_memory) {
    const long before = companion->peak_memory_kib();
    // A drop of a megabyte of two-byte names: far more names than one drop may hold.
    std::string flood(20, '\0');
    flood[0] = 20;
    while (flood.size() + 3 < max_payload) flood += std::string("x\0", 2);
    flood += '\0';
    // A header that promises the largest payload and then sends nothing, several times over.
    std::string promise(8, '\0');
    const std::uint32_t drop = msg_drop_files, size = max_payload;
    std::memcpy(promise.data(), &drop, 4);
    std::memcpy(promise.data() + 4, &size, 4);
    // A header beyond the largest payload.
    std::string oversized = promise;
    const std::uint32_t too_big = max_payload + 1;
    std::memcpy(oversized.data() + 4, &too_big, 4);

    std::vector<int> flooders;
    for (int i = 0; i < 8; ++i) {
        const int fd = raw_connection(socket());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(write_frame(fd, msg_drop_files, flood, 30000)) << i;
        flooders.push_back(fd);
    }
    for (int i = 0; i < 8; ++i) {
        const int fd = raw_connection(socket());
        ASSERT_EQ(::send(fd, promise.data(), promise.size(), MSG_NOSIGNAL), ssize_t(promise.size()));
        flooders.push_back(fd);
    }
    const int over = raw_connection(socket());
    ASSERT_EQ(::send(over, oversized.data(), oversized.size(), MSG_NOSIGNAL), ssize_t(oversized.size()));

    EXPECT_TRUE(erase_one("during-flood.txt")) << "served while others flood";
    EXPECT_TRUE(hung_up_on(over));
    for (int fd : flooders) {
        EXPECT_TRUE(hung_up_on(fd));
        ::close(fd);
    }
    ::close(over);
    const long after = companion->peak_memory_kib();
    ASSERT_GT(before, 0);
    // Each connection holds at most one payload of max_payload bytes.
    EXPECT_LT(after - before, 32 * 1024) << "peak grew from " << before << " KiB to " << after << " KiB";
}

TEST_F(companion_load_test, a_client_that_never_reads_is_dropped_and_others_are_served) {
    const int fd = raw_connection(socket());
    ASSERT_GE(fd, 0);
    // Queries until neither side has room: the companion's answers pile up unread.
    const std::string query(8, '\0');
    std::string frame = query;
    const std::uint32_t number = msg_query;
    std::memcpy(frame.data(), &number, 4);
    std::string burst;
    for (int i = 0; i < 4096; ++i) burst += frame;
    for (int stalls = 0; stalls < 20;) {
        if (::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
            ++stalls;
            ::usleep(50000);
        }
    }
    EXPECT_TRUE(erase_one("beside-a-stuck-client.txt"));
    EXPECT_TRUE(hung_up_on(fd)) << "the companion gives up on a client that does not read";
    ::close(fd);
}

TEST_F(companion_load_test, it_ends_when_told_even_with_connections_open) {
    const int idle = raw_connection(socket());
    companion_client client(socket());
    ASSERT_TRUE(client.open());
    companion->terminate();
    EXPECT_EQ(companion->wait_exit(), 0);
    EXPECT_FALSE(fs::exists(socket())) << "it removes its socket";
    ::close(idle);
}

} // namespace
