#pragma once

#include <cstdint>

#include "varn32cipher/export.h"

// Fixed-size memory for secrets and plaintext: kept out of swap where the system allows it and
// always wiped before it is given back.
//
//   type 1 "I/AWE"          memfd_secret mapping: never swapped, not in the kernel's direct map
//   type 2 "II/VirtualLock" anonymous mapping locked with mlock
//   type 3 "III/Paged"      anonymous mapping, pageable
//   type 4                  nothing held
//
// Every mapping is excluded from core dumps. Allocate mode 0 tries 1, 2, 3 in turn.
class VARN32CIPHER_API SafeBuffer {
public:
    enum Mode : int { automatic = 0, secret = 1, locked = 2, paged = 3 };
    enum Type : int { type_secret = 1, type_locked = 2, type_paged = 3, type_none = 4 };

    SafeBuffer() = default;
    virtual ~SafeBuffer();
    SafeBuffer(const SafeBuffer&) = delete;
    SafeBuffer& operator=(const SafeBuffer&) = delete;

    // Releases what is held, then obtains size bytes of the kind the mode asks for.
    bool Allocate(uint32_t size, int mode = automatic);
    // Writes zeros over the usable bytes; the memory stays allocated.
    void Zero();
    // Zero, give the memory back, reset every field.
    void Release();
    void Destroy() { Release(); }

    uint8_t* data() const { return data_; }
    uint32_t size() const { return size_; }
    int type() const { return type_; }
    bool automatic_result() const { return automatic_result_; }
    uint32_t page_count() const { return page_count_; }

private:
    bool allocate_secret(uint32_t size);
    bool allocate_locked(uint32_t size);
    bool allocate_paged(uint32_t size);

    uint32_t page_count_ = 0;     // pages mapped (types 1 to 3)
    uint32_t* page_frames_ = nullptr; // kept for the record's shape; Linux needs no frame list
    uint32_t size_ = 0;
    bool automatic_result_ = false;
    int type_ = type_none;
    uint8_t* data_ = nullptr;
};

// Wipes memory with stores the compiler may not remove.
VARN32CIPHER_API void secure_wipe(void* p, unsigned long n);

namespace safe_buffer_testing {
// Makes allocations of one type fail, as on a kernel without secret memory or without room to lock.
VARN32CIPHER_API void set_type_disabled(int type, bool disabled);
// Called with the memory of a buffer being released, after the wipe and before it is unmapped.
using release_observer = void (*)(const uint8_t* data, uint32_t size);
VARN32CIPHER_API void set_release_observer(release_observer observer);
} // namespace safe_buffer_testing
