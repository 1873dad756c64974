/*
 * Allocates page-mapped buffers for secrets and wipes them on release. In automatic mode, Linux
 * tries a memfd_secret mapping, then an mlock'd anonymous mapping, then a plain anonymous one.
 * Windows has no secret type and goes from VirtualLock'd to plain VirtualAlloc memory. Each
 * attempt records type_ so Release knows whether to unlock. Release wipes the caller's size_
 * bytes, tells the test observer, then unmaps. Test hooks can disable types to force the later
 * fallbacks.
 */
#include "varn32cipher/safe_buffer.h"

#include <atomic>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// Indexed by the type_ constants; set_type_disabled only changes entries 1 to 3.
std::atomic<bool> disabled_types[5];
std::atomic<safe_buffer_testing::release_observer> observer{nullptr};

void notify_release(const uint8_t* data, uint32_t size) {
    if (auto o = observer.load(std::memory_order_relaxed)) o(data, size);
}

bool type_disabled(int type) { return disabled_types[type].load(std::memory_order_relaxed); }

#if !defined(_WIN32)
size_t page_size() {
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Mappings cover whole pages; the usable size stays what the caller asked for.
size_t mapped_length(uint32_t size) {
    // Rounds up to whole pages: with 4096-byte pages, 5000 bytes map as 8192 and 4096 map as 4096.
    const size_t page = page_size();
    return (static_cast<size_t>(size) + page - 1) / page * page;
}

#ifndef SYS_memfd_secret
#define SYS_memfd_secret 447
#endif

// Advice failures are ignored, so the buffer stays usable, only without these protections.
// Wipe-on-fork is only allowed on private anonymous mappings, hence the flag.
void exclude_from_dumps(void* p, size_t length, bool anonymous) {
    madvise(p, length, MADV_DONTDUMP);
#ifdef MADV_WIPEONFORK
    // A forked child (a started process, say) must not inherit secrets.
    if (anonymous) madvise(p, length, MADV_WIPEONFORK);
#else
    (void)anonymous;
#endif
}

void* map_anonymous(size_t length) {
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    exclude_from_dumps(p, length, true);
    return p;
}
#endif

} // namespace

void secure_wipe(void* p, unsigned long n) {
    // Null or zero length does nothing. explicit_bzero and SecureZeroMemory are not removed by the
    // optimizer the way a dead store can be.
    if (!p || !n) return;
#if defined(_WIN32)
    SecureZeroMemory(p, n);
#else
    explicit_bzero(p, n);
#endif
}

SafeBuffer::~SafeBuffer() { Release(); }

bool SafeBuffer::Allocate(uint32_t size, int mode) {
    // Any earlier buffer is wiped and freed first, so a failed Allocate leaves the object empty
    // with size_ 0.
    Release();
    if (size == 0) return false;
    bool ok = false;
    switch (mode) {
    case automatic:
        // Short-circuit order: the first method that succeeds wins, and type_ ends as that
        // method's type.
        ok = allocate_secret(size) || allocate_locked(size) || allocate_paged(size);
        automatic_result_ = ok;
        break;
    case secret: ok = allocate_secret(size); break;
    case locked: ok = allocate_locked(size); break;
    case paged: ok = allocate_paged(size); break;
    default: break;
    }
    if (ok) size_ = size;
    return ok;
}

void SafeBuffer::Zero() {
    if (data_) secure_wipe(data_, size_);
}

#if defined(_WIN32)

// The Windows build (the self-extracting stub) keeps to locked and paged memory.
bool SafeBuffer::allocate_secret(uint32_t) {
    // Always fails, so automatic mode moves on to locked memory.
    type_ = type_secret;
    return false;
}

bool SafeBuffer::allocate_paged(uint32_t size) {
    type_ = type_paged;
    if (type_disabled(type_paged)) return false;
    data_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    return data_ != nullptr;
}

bool SafeBuffer::allocate_locked(uint32_t size) {
    if (!allocate_paged(size)) {
        type_ = type_locked;
        return false;
    }
    type_ = type_locked;
    // A VirtualLock failure frees the pages, so automatic mode can retry as paged memory from
    // nothing.
    if (type_disabled(type_locked) || !VirtualLock(data_, size)) {
        VirtualFree(data_, 0, MEM_RELEASE);
        data_ = nullptr;
        return false;
    }
    return true;
}

void SafeBuffer::Release() {
    if (data_) {
        secure_wipe(data_, size_);
        notify_release(data_, size_);
        if (type_ == type_locked) VirtualUnlock(data_, size_);
        VirtualFree(data_, 0, MEM_RELEASE);
    }
    page_count_ = 0;
    page_frames_ = nullptr;
    size_ = 0;
    automatic_result_ = false;
    type_ = type_none;
    data_ = nullptr;
}

#else

bool SafeBuffer::allocate_secret(uint32_t size) {
    type_ = type_secret;
    if (type_disabled(type_secret)) return false;
    const size_t length = mapped_length(size);
    const long fd = syscall(SYS_memfd_secret, 0);
    if (fd < 0) return false;
    void* p = MAP_FAILED;
    // Secret memory is charged to the locked-memory limit; the mapping fails when there is no room.
    if (ftruncate(static_cast<int>(fd), static_cast<off_t>(length)) == 0)
        p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, static_cast<int>(fd), 0);
    // Closing the descriptor is fine once mapped; the mapping keeps the secret memory alive until
    // munmap.
    close(static_cast<int>(fd));
    if (p == MAP_FAILED) return false;
    exclude_from_dumps(p, length, false);
    data_ = static_cast<uint8_t*>(p);
    page_count_ = static_cast<uint32_t>(length / page_size());
    return true;
}

bool SafeBuffer::allocate_locked(uint32_t size) {
    type_ = type_locked;
    if (type_disabled(type_locked)) return false;
    const size_t length = mapped_length(size);
    void* p = map_anonymous(length);
    if (!p) return false;
    // If locking fails, for example beyond the locked-memory limit, the mapping is dropped and
    // automatic mode falls back to paged memory.
    if (mlock(p, length) != 0) {
        munmap(p, length);
        return false;
    }
    data_ = static_cast<uint8_t*>(p);
    page_count_ = static_cast<uint32_t>(length / page_size());
    return true;
}

bool SafeBuffer::allocate_paged(uint32_t size) {
    type_ = type_paged;
    if (type_disabled(type_paged)) return false;
    const size_t length = mapped_length(size);
    void* p = map_anonymous(length);
    if (!p) return false;
    data_ = static_cast<uint8_t*>(p);
    page_count_ = static_cast<uint32_t>(length / page_size());
    return true;
}

void SafeBuffer::Release() {
    if (data_) {
        // Recomputed from size_, this matches the length mapped at allocation, while the wipe
        // covers the size_ bytes the caller asked for.
        const size_t length = mapped_length(size_);
        secure_wipe(data_, size_);
        notify_release(data_, size_);
        if (type_ == type_locked) munlock(data_, length);
        munmap(data_, length);
    }
    page_count_ = 0;
    page_frames_ = nullptr;
    size_ = 0;
    automatic_result_ = false;
    type_ = type_none;
    data_ = nullptr;
}

#endif

namespace safe_buffer_testing {
void set_type_disabled(int type, bool disabled) {
    // Other values are ignored, which leaves type_none and out-of-range indexes untouched.
    if (type >= 1 && type <= 3) disabled_types[type].store(disabled, std::memory_order_relaxed);
}
void set_release_observer(release_observer o) { observer.store(o, std::memory_order_relaxed); }
} // namespace safe_buffer_testing
