/*
 * Runs a tool through posix_spawnp with standard input and error on /dev/null, then waits for it.
 * The capturing overload gives the child the write end of a close-on-exec pipe as standard output
 * and closes its own copy. It then drains the read end to end of file and waits for the exit code
 * last.
 */
#include "run_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace varn32reg {

namespace {

// Starts the tool with standard input and error on /dev/null and standard output on out_fd
// (/dev/null when -1); the child's id, or -1.
pid_t start_tool(const std::vector<std::string>& arguments, int out_fd) {
    if (arguments.empty()) return -1;
    std::vector<char*> argv;
    // The c_str pointers stay valid while arguments lives, which covers the spawn call.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int wait_for(pid_t pid) {
    int status = 0;
    // A wait interrupted by a signal is retried; a failed wait or a tool ended by a signal gives
    // -1.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int run_tool(const std::vector<std::string>& arguments) {
    const pid_t pid = start_tool(arguments, -1);
    return pid < 0 ? -1 : wait_for(pid);
}

int run_tool(const std::vector<std::string>& arguments, std::string& output, std::size_t max_bytes) {
    output.clear();
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = start_tool(arguments, pipe_fds[1]);
    ::close(pipe_fds[1]);
    if (pid < 0) {
        ::close(pipe_fds[0]);
        return -1;
    }
    // Read to the end, so that a talkative tool never blocks on a full pipe; keep the start.
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Output past max_bytes is still read but discarded, e.g. with max_bytes 4096 and 10000
        // bytes written, the first 4096 are kept.
        if (output.size() < max_bytes) output.append(buffer, std::min<std::size_t>(std::size_t(got), max_bytes - output.size()));
    }
    ::close(pipe_fds[0]);
    return wait_for(pid);
}

} // namespace varn32reg
