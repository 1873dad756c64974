#pragma once

// Secure memory for fuzz runs: paged mappings only. Secret and locked mappings each change the
// kernel's page tables, and a fuzzer maps thousands a second; the kind of memory a buffer comes
// from does not change what the readers do with its bytes.

#include "varn32cipher/safe_buffer.h"

namespace fuzz_memory {

inline void use_paged_secure_memory()
{
    safe_buffer_testing::set_type_disabled(SafeBuffer::type_secret, true);
    safe_buffer_testing::set_type_disabled(SafeBuffer::type_locked, true);
}

} // namespace fuzz_memory
