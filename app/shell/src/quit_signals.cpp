/*
 * Turns SIGTERM, SIGINT and SIGHUP into Qt's received signal: the handler writes the signal number
 * as one byte into a pipe, and a socket notifier on the read end emits it once the event loop
 * runs.
 */
#include "quenderlock/quit_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int signal_pipe[2] = {-1, -1};

extern "C" void on_quit_signal(int signal_number)
{
    // errno is saved and restored because write may change it under the code the signal
    // interrupted.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal_number);
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

quit_signals::quit_signals(QObject* parent) : QObject(parent)
{
    // The pipe is made once per process; if that fails, no handler is installed and the signals
    // keep their default action.
    if (signal_pipe[0] < 0 && ::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        // The read end is non-blocking, so the loop stops once the pipe is drained.
        while (::read(signal_pipe[0], &byte, 1) == 1)
            emit received(int(byte));
    });
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

quit_signals::~quit_signals()
{
    // From here on the signals end the process as usual.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}
