// Standard output to a file and back. The original target is kept as a duplicate descriptor,
// so restoring gives back exactly what the program started with (terminal, pipe or file).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "unicode.h"
#include "varn32/system.h"

namespace {

std::mutex redirect_mutex;
int saved_stdout = -1;   // the original standard output while a redirection is active

// Ends a redirection still active when the library is unloaded, so buffered output reaches it.
struct end_at_unload {
    ~end_at_unload() { restore_from_stdout_to_file(); }
} end_at_unload_instance;

} // namespace

bool redirect_stdout_to_file(std::u16string path)
{
    const auto bytes = varn32::detail::fs_path(path);
    if (!bytes || bytes->empty())
        return false;
    std::lock_guard<std::mutex> lock(redirect_mutex);
    const int fd = ::open(bytes->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    std::fflush(stdout);
    if (saved_stdout < 0) {
        saved_stdout = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (saved_stdout < 0) {
            ::close(fd);
            return false;
        }
    }
    const bool ok = ::dup2(fd, STDOUT_FILENO) == STDOUT_FILENO;
    ::close(fd);
    return ok;
}

std::FILE* restore_from_stdout_to_file()
{
    std::lock_guard<std::mutex> lock(redirect_mutex);
    if (saved_stdout < 0)
        return nullptr;
    std::fflush(stdout);
    ::dup2(saved_stdout, STDOUT_FILENO);
    ::close(saved_stdout);
    saved_stdout = -1;
    return stdout;
}
