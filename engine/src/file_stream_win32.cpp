// Windows side of the engine's file access (see platform_file.h), used by the self-extracting
// stub. Paths may use '/' or '\'; the system takes both.

#include <windows.h>

#include "platform_file.h"

namespace codec::platform {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide strings are UTF-16");

const wchar_t* wide(const std::u16string& path) { return reinterpret_cast<const wchar_t*>(path.c_str()); }

HANDLE native(file_handle h) { return reinterpret_cast<HANDLE>(h); }

// Whole-call limit of ReadFile and WriteFile stays well inside a DWORD.
constexpr DWORD piece_limit = 1u << 30;

} // namespace

bool open_file(const std::u16string& path, int access, int creation, bool sequential, file_handle& handle,
               file_facts* facts, uint32_t /*permissions*/) {
    handle = no_file;
    if (path.empty()) return false;
    DWORD disposition;
    switch (creation) {
    case 1: disposition = CREATE_ALWAYS; break;
    case 2: disposition = OPEN_EXISTING; break;
    case 3: disposition = CREATE_NEW; break;
    default: return false;
    }
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (sequential ? FILE_FLAG_SEQUENTIAL_SCAN : 0);
    const HANDLE h = CreateFileW(wide(path), access == 1 ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 disposition, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // Only plain files: a device or pipe name would block or never end.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return false;
    }
    handle = reinterpret_cast<file_handle>(h);
    if (facts) {
        *facts = file_facts{};
        handle_size(handle, facts->size);
        FILETIME written;
        if (GetFileTime(h, nullptr, nullptr, &written))
            facts->modified = static_cast<int64_t>((uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime);
    }
    return true;
}

// Windows files carry no permission bits; the folder's inherited access applies.
bool set_permissions(file_handle, uint32_t) { return true; }

bool read_file(file_handle handle, void* data, uint32_t count, uint32_t& done) {
    done = 0;
    auto* p = static_cast<char*>(data);
    while (done < count) {
        const DWORD want = count - done < piece_limit ? count - done : piece_limit;
        DWORD got = 0;
        if (!ReadFile(native(handle), p + done, want, &got, nullptr)) return false;
        if (got == 0) break;
        done += got;
    }
    return true;
}

bool write_file(file_handle handle, const void* data, uint32_t count, uint32_t& done) {
    done = 0;
    const auto* p = static_cast<const char*>(data);
    while (done < count) {
        const DWORD want = count - done < piece_limit ? count - done : piece_limit;
        DWORD put = 0;
        if (!WriteFile(native(handle), p + done, want, &put, nullptr) || put == 0) return false;
        done += put;
    }
    return true;
}

bool seek_file(file_handle handle, int64_t position) {
    if (position < 0) return false;
    LARGE_INTEGER to;
    to.QuadPart = position;
    return SetFilePointerEx(native(handle), to, nullptr, FILE_BEGIN) != 0;
}

bool set_end_of_file(file_handle handle) { return SetEndOfFile(native(handle)) != 0; }

bool flush_file(file_handle handle) { return FlushFileBuffers(native(handle)) != 0; }

bool close_file(file_handle handle) { return CloseHandle(native(handle)) != 0; }

bool handle_size(file_handle handle, uint64_t& size) {
    LARGE_INTEGER n;
    if (!GetFileSizeEx(native(handle), &n)) return false;
    size = static_cast<uint64_t>(n.QuadPart);
    return true;
}

// The C runtime's access test for reading and writing refuses read-only files; a name the
// system will not even look at (no rights on its folder) is denied as well.
bool access_denied(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_ACCESS_DENIED;
    return (attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool remove_file(const std::u16string& path) { return !path.empty() && DeleteFileW(wide(path)) != 0; }

bool move_file(const std::u16string& from, const std::u16string& to, bool replace) {
    return MoveFileExW(wide(from), wide(to), replace ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
}

bool same_file(const std::u16string& a, const std::u16string& b) {
    BY_HANDLE_FILE_INFORMATION info[2];
    const std::u16string* names[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        // No access rights needed to read a file's identity; folders open with backup semantics.
        const HANDLE h = CreateFileW(wide(*names[i]), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        const BOOL ok = GetFileInformationByHandle(h, &info[i]);
        CloseHandle(h);
        if (!ok) return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

// The stub writes into one folder once; it leaves other programs' files alone.
void remove_stale_parts(const std::u16string&, int64_t) {}

// The self-extracting program writes one file, flushed as it closes.
bool sync_file_system(const std::u16string&) { return true; }

// The self-extracting program erases nothing: there is no identity to record, and reading on
// must not fail for the want of one.
bool identity_of(file_handle, file_identity& identity) {
    identity = {};
    return true;
}

} // namespace codec::platform
