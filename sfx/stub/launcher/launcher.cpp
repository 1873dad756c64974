// The launcher at the front of every self-extracting program. The extractor (the engine, the
// four ciphers and the password window) does not fit the 52,224 bytes an SFX program keeps for
// its stub, so it travels compressed in this program's resources (x86 branch filter and LZMA): the launcher unpacks it
// into a private temporary file, runs it on this program (passing "/sfx <this program>" and
// every argument it got, and its standard handles), waits, removes it and returns its exit code.
//
// Freestanding: no C or C++ runtime, only kernel32 and user32.
#include <windows.h>

#include "bcj_x86.h"
#include "lzma_decoder.h"

extern "C" {
// The compiler may emit calls to these for plain loops and copies.
void* memset(void* d, int c, size_t n) {
    auto* p = static_cast<unsigned char*>(d);
    while (n--) *p++ = static_cast<unsigned char>(c);
    return d;
}
void* memcpy(void* d, const void* s, size_t n) {
    auto* p = static_cast<unsigned char*>(d);
    const auto* q = static_cast<const unsigned char*>(s);
    while (n--) *p++ = *q++;
    return d;
}
}

namespace {

constexpr int extractor_resource = 1;
constexpr size_t extractor_limit = 8u << 20; // a sanity bound on the unpacked extractor
constexpr size_t text_units = 32768 + 64;    // the longest Windows path, and room around it

void* allocate(size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }
void release(void* p) {
    if (p) VirtualFree(p, 0, MEM_RELEASE);
}

// "/stdin" as a word of the arguments, in any case.
bool has_console_switch(const wchar_t* arguments) {
    static const wchar_t word[] = L"/stdin";
    for (const wchar_t* p = arguments; *p; ++p) {
        if (p != arguments && p[-1] != L' ' && p[-1] != L'\t') continue;
        int i = 0;
        while (word[i] && (p[i] | 0x20) == word[i]) ++i;
        if (!word[i] && (p[i] == 0 || p[i] == L' ' || p[i] == L'\t')) return true;
    }
    return false;
}

void fail(bool console) {
    if (console) {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        static const char line[] = "Unable to start the extractor of this self-extracting file.\r\n";
        DWORD n;
        if (out && out != INVALID_HANDLE_VALUE) WriteFile(out, line, sizeof line - 1, &n, nullptr);
    } else {
        MessageBoxW(nullptr, L"Unable to start the extractor of this self-extracting file.", L"Quenderlock",
                    MB_OK | MB_ICONERROR);
    }
}

// The arguments after the program name, as the command line has them.
const wchar_t* arguments_of(const wchar_t* command_line) {
    const wchar_t* p = command_line;
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

// Unpacks the extractor; returns its bytes (release them) and their count.
uint8_t* unpack(size_t& size) {
    const HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(extractor_resource), MAKEINTRESOURCEW(10));
    const HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
    const auto* packed = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    if (!packed) return nullptr;
    const size_t packed_size = SizeofResource(nullptr, resource);
    // xz --format=raw --x86 --lzma1=preset=9e: the default properties lc=3, lp=0, pb=2.
    lzma::stream_info info;
    if (!lzma::raw_properties(3, 0, 2, info)) return nullptr;
    auto* workspace = static_cast<uint16_t*>(allocate(info.probability_count * sizeof(uint16_t)));
    auto* out = static_cast<uint8_t*>(allocate(extractor_limit));
    long long n = -1;
    if (workspace && out) n = lzma::decode(packed, packed_size, info, workspace, out, extractor_limit);
    release(workspace);
    if (n <= 0) {
        release(out);
        return nullptr;
    }
    size = static_cast<size_t>(n);
    bcj::x86_decode(out, size);
    return out;
}

// Writes the extractor into a new file in the user's temporary folder. On success the file is
// held open for reading only, so nobody can change it before it runs.
bool write_temporary(const uint8_t* data, size_t size, wchar_t* path, HANDLE& hold) {
    wchar_t folder[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH || !GetTempFileNameW(folder, L"qls", 0, path)) return false;
    const HANDLE file =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    if (ok) {
        DWORD written = 0;
        ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
        ok = CloseHandle(file) && ok;
    }
    if (ok) {
        hold = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ok = hold != INVALID_HANDLE_VALUE;
    }
    if (!ok) DeleteFileW(path);
    return ok;
}

// An inheritable copy of a standard handle, or null.
HANDLE inheritable(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (!h || h == INVALID_HANDLE_VALUE) return nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

// Runs the extractor and returns its exit code, or -1 when it could not be started.
int run(const wchar_t* extractor, const wchar_t* arguments) {
    auto* self = static_cast<wchar_t*>(allocate(text_units * sizeof(wchar_t)));
    auto* command = static_cast<wchar_t*>(allocate((2 * text_units + lstrlenW(arguments)) * sizeof(wchar_t)));
    int code = -1;
    const DWORD self_length = self ? GetModuleFileNameW(nullptr, self, text_units) : 0;
    if (command && self_length && self_length < text_units) {
        lstrcpyW(command, L"\"");
        lstrcatW(command, extractor);
        lstrcatW(command, L"\" /sfx \"");
        lstrcatW(command, self);
        lstrcatW(command, L"\" ");
        lstrcatW(command, arguments);

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        const HANDLE handles[3] = {inheritable(STD_INPUT_HANDLE), inheritable(STD_OUTPUT_HANDLE),
                                   inheritable(STD_ERROR_HANDLE)};
        if (handles[0] || handles[1] || handles[2]) {
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = handles[0];
            startup.hStdOutput = handles[1];
            startup.hStdError = handles[2];
        } else {
            // Started from a console without redirection: the extractor borrows this console.
            AttachConsole(ATTACH_PARENT_PROCESS);
        }
        PROCESS_INFORMATION process{};
        if (CreateProcessW(extractor, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
            AllowSetForegroundWindow(process.dwProcessId);
            WaitForSingleObject(process.hProcess, INFINITE);
            DWORD exit_code = 1;
            GetExitCodeProcess(process.hProcess, &exit_code);
            code = static_cast<int>(exit_code);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        for (HANDLE h : handles)
            if (h) CloseHandle(h);
    }
    release(command);
    release(self);
    return code;
}

} // namespace

extern "C" void launcher_main() {
    const wchar_t* arguments = arguments_of(GetCommandLineW());
    const bool console = has_console_switch(arguments);
    size_t size = 0;
    uint8_t* extractor = unpack(size);
    wchar_t path[MAX_PATH + 1];
    HANDLE hold = INVALID_HANDLE_VALUE;
    int code = -1;
    if (extractor && write_temporary(extractor, size, path, hold)) {
        release(extractor);
        extractor = nullptr;
        code = run(path, arguments);
        CloseHandle(hold);
        // The image may stay locked for a moment after the process ended.
        for (int attempt = 0; attempt < 50 && !DeleteFileW(path); ++attempt) Sleep(20);
    }
    release(extractor);
    if (code < 0) {
        fail(console);
        code = 1;
    }
    ExitProcess(static_cast<UINT>(code));
}
