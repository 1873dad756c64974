/*
 * Gets a password into SafeBuffer memory, either from the first line of a file or standard input,
 * or typed on the terminal with echo off, and converts its UTF-8 bytes to UTF-16 units in the
 * caller's password. Both ways go through read_line, which reads one byte at a time so no stdio
 * buffer holds a copy, and then to_password, which refuses empty or malformed text. ask_password
 * must fill tty_saved and tty_fd before prompt_line runs, because both prompt_line and the signal
 * handler restore the terminal from them.
 */
#include "password_input.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "arguments.h"

namespace cli {
namespace {

// A UTF-8 sequence takes at most 3 bytes per UTF-16 unit it yields (4 bytes for a surrogate pair),
// so 4 bytes per unit holds any line that can convert to max_password_units units.
constexpr std::size_t max_line_bytes = 4 * max_password_units;

// Reads one line (without "\n" or "\r\n") into line; false when it is longer than the buffer.
bool read_line(int fd, SafeBuffer& line, std::size_t& length) {
    length = 0;
    for (;;) {
        unsigned char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // End of input or a read error ends the line like a newline, so a file without a final
        // newline still gives its text.
        if (n <= 0 || c == '\n') break;
        // The check comes before the store, so a line of exactly line.size() bytes fits and one
        // byte more fails.
        if (length == line.size()) return false;
        line.data()[length++] = c;
    }
    if (length && line.data()[length - 1] == '\r') line.data()[--length] = 0;
    return true;
}

void to_password(const SafeBuffer& line, std::size_t length, password& out) {
    if (length == 0) throw usage_error("the password is empty");
    // Two bytes per unit, for max_password_units units and one more after them.
    if (!out.utf16.Allocate(static_cast<uint32_t>(2 * (max_password_units + 1))))
        throw usage_error("no memory for the password");
    if (!utf8_to_utf16(line.data(), length, reinterpret_cast<char16_t*>(out.utf16.data()), max_password_units,
                       out.units)) {
        out.utf16.Release();
        throw usage_error("the password is not valid UTF-8 or longer than 1024 characters");
    }
}

// The terminal's settings while echo is off, so an interrupt can put them back.
int tty_fd = -1;
termios tty_saved;

// Echo is off while this runs, so it puts the settings back and ends the line, then re-raises with
// the default action so the process still ends by that signal.
extern "C" void restore_tty_and_exit(int signal) {
    ::tcsetattr(tty_fd, TCSAFLUSH, &tty_saved);
    static const char newline = '\n';
    (void)!::write(tty_fd, &newline, 1);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void prompt_line(int fd, const char* prompt, SafeBuffer& line, std::size_t& length) {
    (void)!::write(fd, prompt, std::strlen(prompt));
    termios quiet = tty_saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // With ECHONL the Enter key is still echoed, so the cursor moves on after the hidden text.
    quiet.c_lflag |= ECHONL;
    struct sigaction handler {}, old_int {}, old_term {};
    handler.sa_handler = restore_tty_and_exit;
    ::sigaction(SIGINT, &handler, &old_int);
    ::sigaction(SIGTERM, &handler, &old_term);
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
    // The settings and handlers are put back whether or not the line fit.
    const bool ok = read_line(fd, line, length);
    ::tcsetattr(fd, TCSAFLUSH, &tty_saved);
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGTERM, &old_term, nullptr);
    if (!ok) throw usage_error("the password is longer than 1024 characters");
}

} // namespace

bool utf8_to_utf16(const unsigned char* in, std::size_t length, char16_t* out, std::size_t capacity,
                   std::size_t& units) {
    units = 0;
    std::size_t i = 0;
    while (i < length) {
        const unsigned char b = in[i];
        uint32_t cp;
        std::size_t extra;
        if (b < 0x80) cp = b, extra = 0;
        else if ((b & 0xE0) == 0xC0) cp = b & 0x1F, extra = 1;
        else if ((b & 0xF0) == 0xE0) cp = b & 0x0F, extra = 2;
        else if ((b & 0xF8) == 0xF0) cp = b & 0x07, extra = 3;
        else return false;
        // A lead byte with too few bytes after it is refused: 0xC3 as the last byte gives i + 1 >=
        // length.
        if (i + extra >= length) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((in[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (in[i + k] & 0x3F);
        }
        static constexpr uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms are refused: C0 80 decodes to 0 with extra 1, below 0x80.
        if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
        if (cp == 0) return false;
        if (cp >= 0x10000) {
            if (units + 2 > capacity) return false;
            cp -= 0x10000;
            // U+1F600 gives 0xF600 after the subtraction, so 0xD83D then 0xDE00.
            out[units++] = static_cast<char16_t>(0xD800 + (cp >> 10));
            out[units++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            if (units + 1 > capacity) return false;
            out[units++] = static_cast<char16_t>(cp);
        }
    }
    return true;
}

void read_password_file(const std::string& path, password& out) {
    // Standard input is read but never closed.
    const bool from_stdin = path == "-";
    const int fd = from_stdin ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw usage_error("cannot read the password file '" + path + "': " + std::strerror(errno));
    SafeBuffer line;
    std::size_t length = 0;
    // Only the first line is read; anything after it in the file is ignored.
    const bool ok = line.Allocate(max_line_bytes) && read_line(fd, line, length);
    if (!from_stdin) ::close(fd);
    if (!ok) throw usage_error("the first line of the password file is longer than 1024 characters");
    to_password(line, length, out);
}

void ask_password(bool confirm, password& out) {
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 || ::tcgetattr(fd, &tty_saved) != 0) {
        if (fd >= 0) ::close(fd);
        throw usage_error("no terminal to ask for the password; use --password-file");
    }
    tty_fd = fd;
    SafeBuffer first, second;
    std::size_t first_length = 0, second_length = 0;
    try {
        if (!first.Allocate(max_line_bytes) || !second.Allocate(max_line_bytes))
            throw usage_error("no memory for the password");
        // A typing slip in one of the two costs a new try, not the whole command.
        for (int attempt = 1;; ++attempt) {
            prompt_line(fd, "Password: ", first, first_length);
            if (!confirm) break;
            prompt_line(fd, "Retype password: ", second, second_length);
            if (first_length == second_length && std::memcmp(first.data(), second.data(), first_length) == 0) break;
            // With max_password_tries 3, the third mismatch throws instead of asking again.
            if (attempt == max_password_tries) throw input_error("the passwords do not match");
            static const char again[] = "The passwords do not match. Try again.\n";
            (void)!::write(fd, again, sizeof again - 1);
        }
    } catch (...) {
        ::close(fd);
        // Cleared so the handler and later calls see no open terminal.
        tty_fd = -1;
        throw;
    }
    ::close(fd);
    tty_fd = -1;
    to_password(first, first_length, out);
}

} // namespace cli
