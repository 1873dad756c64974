/*
 * Runs the extractor without a window: it reads a password line from standard input into a secure
 * buffer, calls extract once without overwrite, and prints the result text as one line.
 * standard_handle supplies the input and output handles and falls back to the parent's console.
 * Input that is a console is read as UTF-16 with echo off; anything else is read byte by byte and
 * converted. Both readers set units to the length in UTF-16 units, or set error on failure, and
 * run_console prints that error and returns 1 when nothing was extracted.
 */
#include "console_mode.h"

#include <windows.h>

#include "password_limits.h"

namespace stub {
namespace {

// A program of the windows subsystem started from a console has no standard handles unless
// they were redirected; it then borrows the console of the process that started it.
HANDLE standard_handle(DWORD which, const wchar_t* console_name) {
    HANDLE h = GetStdHandle(which);
    if (h && h != INVALID_HANDLE_VALUE) return h;
    // Being static, the attach is tried only on the first call that lacks a handle, and its result
    // is reused for the other handle.
    static bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    if (!attached) return nullptr;
    // CONIN$ or CONOUT$ opens the input or the screen buffer of the attached console directly.
    h = CreateFileW(console_name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

bool is_console(HANDLE h) {
    DWORD mode;
    // GetConsoleMode succeeds only on a console handle, so a pipe or a file gives false.
    return GetConsoleMode(h, &mode) != 0;
}

void write_line(const std::u16string& text) {
    const HANDLE out = standard_handle(STD_OUTPUT_HANDLE, L"CONOUT$");
    if (!out) return;
    const std::u16string line = text + u"\r\n";
    DWORD n = 0;
    if (is_console(out)) {
        WriteConsoleW(out, line.c_str(), static_cast<DWORD>(line.size()), &n, nullptr);
        return;
    }
    // Pipes and files get UTF-8.
    const auto* wide = reinterpret_cast<const wchar_t*>(line.c_str());
    // The first call measures the UTF-8 size; the second fills a string of exactly that size.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(line.size()), utf8.data(), bytes, nullptr, nullptr);
    WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &n, nullptr);
}

// Typed at a console: read without echo, as UTF-16 directly.
bool read_console_line(HANDLE in, SafeBuffer& password, std::size_t& units, std::u16string& error) {
    DWORD mode = 0;
    GetConsoleMode(in, &mode);
    // Line input stays on and echo is turned off, so the typed password is not shown; the original
    // mode is restored right after the read.
    SetConsoleMode(in, (mode | ENABLE_LINE_INPUT) & ~DWORD{ENABLE_ECHO_INPUT});
    auto* text = reinterpret_cast<wchar_t*>(password.data());
    DWORD n = 0;
    // At most 2048 UTF-16 units are read, which is the whole 4096-byte buffer.
    const BOOL ok = ReadConsoleW(in, text, password_buffer_size / 2, &n, nullptr);
    SetConsoleMode(in, mode);
    // With echo off, the user's Enter printed no line end, so this ends the prompt line.
    write_line(u"");
    if (!ok) {
        error = u"No password on standard input";
        return false;
    }
    std::size_t length = n;
    while (length && (text[length - 1] == L'\n' || text[length - 1] == L'\r')) --length;
    // After the trailing CR and LF are dropped, more than 2047 units is refused, which keeps room
    // for the terminator.
    if (length > static_cast<std::size_t>(password_max_units)) {
        error = password_too_long;
        return false;
    }
    units = length;
    return true;
}

// Piped or redirected: bytes up to the first line end, UTF-8 (a leading byte-order mark is
// skipped), or the system's ANSI code page when they are not valid UTF-8.
bool read_piped_line(HANDLE in, SafeBuffer& password, std::size_t& units, std::u16string& error) {
    SafeBuffer bytes;
    if (!bytes.Allocate(password_buffer_size, SafeBuffer::automatic)) {
        error = u"Not enough secure memory for the password";
        return false;
    }
    auto* raw = reinterpret_cast<char*>(bytes.data());
    DWORD length = 0;
    bool line_end = false, any = false;
    // Reading one byte per call consumes nothing past the first newline; the loop also stops at
    // end of input, at a read failure, or once 4096 bytes are held.
    while (!line_end && length < password_buffer_size) {
        DWORD n = 0;
        if (!ReadFile(in, raw + length, 1, &n, nullptr) || n == 0) break;
        any = true;
        if (raw[length] == '\n') line_end = true;
        else ++length;
    }
    // A lone newline still sets any, so an empty line gives an empty password; only input with no
    // byte at all is an error.
    if (!any) {
        error = u"No password on standard input";
        return false;
    }
    if (!line_end && length == password_buffer_size) {
        error = password_too_long;
        return false;
    }
    // A CRLF line end loses its CR here, so "abc\r\n" yields three bytes.
    if (length && raw[length - 1] == '\r') --length;
    DWORD start = 0;
    if (length >= 3 && raw[0] == '\xEF' && raw[1] == '\xBB' && raw[2] == '\xBF') start = 3;
    units = 0;
    if (length == start) return true;
    auto* wide = reinterpret_cast<wchar_t*>(password.data());
    const int count = static_cast<int>(length - start);
    // MB_ERR_INVALID_CHARS makes invalid UTF-8 fail with ERROR_NO_UNICODE_TRANSLATION, which alone
    // triggers the ANSI retry; output is capped at 2047 units, so a longer result fails and is
    // reported as too long.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, raw + start, count, wide, password_max_units);
    if (n <= 0 && GetLastError() == ERROR_NO_UNICODE_TRANSLATION)
        n = MultiByteToWideChar(CP_ACP, 0, raw + start, count, wide, password_max_units);
    if (n <= 0) {
        error = password_too_long;
        return false;
    }
    units = static_cast<std::size_t>(n);
    return true;
}

} // namespace

int run_console(const payload* p, const std::u16string& open_error) {
    if (!p) {
        write_line(open_error);
        return 1;
    }
    SafeBuffer password;
    std::size_t units = 0;
    std::u16string error;
    const HANDLE in = standard_handle(STD_INPUT_HANDLE, L"CONIN$");
    // The checks stop at the first failure with error set; the buffer is allocated before anything
    // is read.
    if (!password.Allocate(password_buffer_size, SafeBuffer::automatic)) {
        error = u"Not enough secure memory for the password";
    } else if (!in) {
        error = u"No password on standard input";
    } else if (is_console(in) ? read_console_line(in, password, units, error)
                              : read_piped_line(in, password, units, error)) {
        // overwrite is false and there is no stop flag or progress callback, so an existing file
        // ends in its error text.
        const extract_result r = extract(*p, password, units, false, nullptr, nullptr, nullptr);
        // The password is released as soon as extraction returns, before the result is printed.
        password.Release();
        write_line(r.text);
        return r.result == outcome::decrypted ? 0 : 1;
    }
    write_line(error);
    return 1;
}

} // namespace stub
