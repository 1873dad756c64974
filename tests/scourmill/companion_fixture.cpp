/*
 * Test helpers for the erase companion. companion_process starts the real scourmill program on a
 * socket path and polls up to 10 seconds until it accepts connections; on destruction it sends
 * SIGTERM and reaps it. fake_companion listens on the path itself and hands the first connection
 * to a script on its own thread; its destructor shuts the listening socket down and joins that
 * thread.
 */
#include "companion_fixture.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

extern char** environ;

namespace {

sockaddr_un address_of(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most the size of sun_path minus one is copied, so the zeroed last byte always ends the
    // name; a longer path is cut to fit.
    std::memcpy(address.sun_path, path.c_str(), std::min(path.size(), sizeof address.sun_path - 1));
    return address;
}

} // namespace

std::string bin_folder() {
    if (const char* bin = std::getenv("QL_BIN_DIR"); bin && *bin) return bin;
    // The tests are built into the programs' folder.
    char self[4096];
    // readlink adds no terminator, so its length n builds the string.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    std::string path(self, std::size_t(n));
    // Keeps everything before the last slash: "/build/bin/tests" gives "/build/bin".
    return path.substr(0, path.rfind('/'));
}

bool socket_answers(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = address_of(path);
    // connect succeeds only while someone is listening on the path.
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

companion_process::companion_process(const std::string& path) {
    const std::string program = bin_folder() + "/scourmill";
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--socket"),
                            const_cast<char*>(path.c_str()), nullptr};
    if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready_ && std::chrono::steady_clock::now() < until) {
        int status = 0;
        // A child that quit before listening is reaped here, and its exit code is kept for
        // wait_exit.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) { // ended without listening
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pid_ = -1;
            return;
        }
        ready_ = socket_answers(path);
        // Checks every 20 ms until the socket answers or the 10 seconds run out.
        if (!ready_) ::usleep(20000);
    }
}

int companion_process::wait_exit() {
    // Already reaped, or never started: gives the saved code, which is -1 after a failed spawn.
    if (pid_ < 0) return exit_code_;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void companion_process::terminate() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
}

long companion_process::peak_memory_kib() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

companion_process::~companion_process() {
    if (pid_ < 0) return;
    ::kill(pid_, SIGTERM);
    wait_exit();
}

fake_companion::fake_companion(const std::string& path, std::function<void(int fd)> script) {
    listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = address_of(path);
    ::unlink(path.c_str());
    ::bind(listen_fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::listen(listen_fd_, 4);
    thread_ = std::thread([this, script = std::move(script)] {
        pollfd p{listen_fd_, POLLIN, 0};
        // Waits up to 10 seconds for a connection, and only the first is served.
        if (::poll(&p, 1, 10000) <= 0) return;
        const int fd = ::accept(listen_fd_, nullptr, nullptr);
        if (fd < 0) return;
        script(fd);
        ::close(fd);
    });
}

fake_companion::~fake_companion() {
    ::shutdown(listen_fd_, SHUT_RDWR);
    thread_.join();
    ::close(listen_fd_);
}
