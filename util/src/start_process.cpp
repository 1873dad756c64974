// Starting a program detached from this one, with its arguments as a list: no shell ever
// interprets them.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "unicode.h"
#include "varn32/system.h"

namespace {

// The program's path: as given when it holds a '/', otherwise the first match in PATH.
std::string resolve(const std::string& application)
{
    if (application.find('/') != std::string::npos)
        return application;
    const char* env = std::getenv("PATH");
    const std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const auto colon = path.find(':', start);
        const std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + application;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string::npos)
            return {};
        start = colon + 1;
    }
}

// Only async-signal-safe calls from here on: the child of a threaded process.
[[noreturn]] void run_child(const char* program, char* const* argv, int null_fd, int status_fd)
{
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild != 0) {
        if (grandchild < 0) {
            const int err = errno;
            (void)!::write(status_fd, &err, sizeof err);
        }
        ::_exit(0);   // the grandchild is adopted by init: nobody has to wait for it
    }
    ::dup2(null_fd, 0);
    ::dup2(null_fd, 1);
    ::dup2(null_fd, 2);
    // No descriptor of ours survives the exec (the status pipe closes on a successful exec).
    if (::syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */) != 0) {
        rlimit limit{};
        const int max = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536 ? int(limit.rlim_cur) : 65536;
        for (int fd = 3; fd < max; ++fd)
            if (fd != status_fd)
                ::close(fd);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s = 1; s < NSIG; ++s)
        if (s != SIGKILL && s != SIGSTOP)
            ::signal(s, SIG_DFL);
    ::execv(program, argv);
    const int err = errno;
    (void)!::write(status_fd, &err, sizeof err);
    ::_exit(127);
}

} // namespace

bool start_process(std::u16string_view application, const std::vector<std::u16string>& arguments)
{
    const auto name = varn32::detail::fs_path(application);
    if (!name || name->empty())
        return false;
    const std::string program = resolve(*name);
    if (program.empty())
        return false;
    // Everything the child needs is made before the fork.
    std::vector<std::string> args{*name};
    for (const auto& a : arguments) {
        const auto bytes = varn32::detail::fs_path(a);
        if (!bytes)
            return false;   // a zero character would cut the argument short
        args.push_back(*bytes);
    }
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int status[2];
    if (null_fd < 0 || ::pipe2(status, O_CLOEXEC) != 0) {
        if (null_fd >= 0)
            ::close(null_fd);
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0)
        run_child(program.c_str(), argv.data(), null_fd, status[1]);
    ::close(status[1]);
    ::close(null_fd);
    bool started = false;
    if (child > 0) {
        int ignored = 0;
        while (::waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
        }
        // End of file without an error number: the exec succeeded.
        int err = 0;
        ssize_t n;
        while ((n = ::read(status[0], &err, sizeof err)) < 0 && errno == EINTR) {
        }
        started = n == 0;
    }
    ::close(status[0]);
    return started;
}
