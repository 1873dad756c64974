/*
 * Starts a program over two pipes, feeds it input and collects its output while polling for exit
 * until a deadline. Standard output and error share one pipe, so their text interleaves in the
 * order written. The parent reads that pipe without blocking, so it can check waitpid and the
 * clock every 20 ms. A final drain after exit picks up what arrived since the last read.
 */
#include "run_process.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sfx_test {
namespace {

// Appends everything readable now; on the non-blocking pipe the loop ends when read returns 0 at
// end of file or -1 when nothing is waiting.
void drain(int fd, std::string& to) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) to.append(buffer, static_cast<std::size_t>(n));
}

} // namespace

run_result run_process(const std::vector<std::string>& argv, const std::string& input,
                       const std::vector<std::pair<std::string, std::string>>& environment,
                       std::chrono::seconds timeout) {
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0) return {};
    if (pipe(out_pipe) != 0) {
        close(in_pipe[0]);
        close(in_pipe[1]);
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(out_pipe[1], 2);
        // After dup2 every original pipe end is closed, so the child keeps only its redirected
        // descriptors and sees end of input once the parent closes its write end.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) close(fd);
        for (const auto& [name, value] : environment) {
            if (value.empty()) unsetenv(name.c_str());
            else setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // If execv fails, the child leaves with 127 through _exit, which skips the exit handlers
        // copied from the parent.
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    // The programs read their one line before they write anything, so this cannot block.
    if (!input.empty()) (void)!write(in_pipe[1], input.data(), input.size());
    // Closing the write end tells the child its input has ended.
    close(in_pipe[1]);
    fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);

    run_result r;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        drain(out_pipe[0], r.output);
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            close(out_pipe[0]);
            r.output += "[timed out]";
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    drain(out_pipe[0], r.output);
    close(out_pipe[0]);
    // A child ended by a signal, including the kill on timeout, reports -1.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    while (!r.output.empty() && (r.output.back() == '\n' || r.output.back() == '\r')) r.output.pop_back();
    return r;
}

} // namespace sfx_test
