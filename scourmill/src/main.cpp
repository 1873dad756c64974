// scourmill [--socket PATH]: the companion eraser. Listens on "Scourmill" in the user's runtime
// folder (or PATH) until it is told to end (SIGTERM, SIGINT, SIGHUP).

#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "listener.h"
#include "scourmill/socket_checks.h"

namespace {

std::atomic<bool> stop_requested{false};

void on_signal(int) { stop_requested = true; }

} // namespace

int main(int argc, char** argv) {
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--socket") == 0 && i + 1 < argc) {
            path = argv[++i];
        } else {
            std::fprintf(stderr, "usage: scourmill [--socket PATH]\n");
            return 2;
        }
    }
    if (path.empty()) path = scourmill::socket_path();

    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal_number, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    // Each session keeps a few dozen files open while their zeros are flushed together.
    rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    listener socket;
    if (const std::string failure = socket.open(path); !failure.empty()) {
        std::fprintf(stderr, "scourmill: %s\n", failure.c_str());
        return 1;
    }
    socket.run(stop_requested);
    return 0;
}
