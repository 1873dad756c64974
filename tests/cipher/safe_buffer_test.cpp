/*
 * Tests SafeBuffer's three memory kinds, the fallback order of automatic allocation, and the
 * wiping of contents on each way memory is given back. Kernel state is read from /proc/self/smaps,
 * and failures are forced with the testing hook that disables a type. Wiping is watched through a
 * release observer that receives each buffer's bytes as it is released. TypesEnabled re-enables
 * every type after each test, because the disabled flags would otherwise carry into later tests.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <cstdio>

#include "varn32cipher/safe_buffer.h"

namespace {

// Kilobytes the kernel reports as locked for the mapping that contains p (-1 when not found).
// Neighbouring mappings with the same flags may have been merged with ours, so the mapping is
// found by range, not by its start.
long locked_kb_of_mapping(const void* p) {
    // The address is turned into an integer so it can be compared with the hex ranges smaps lists.
    const auto address = reinterpret_cast<unsigned long>(p);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool in_mapping = false;
    while (std::getline(smaps, line)) {
        unsigned long start = 0, end = 0;
        // A mapping header begins with start-end in hex, and its first dash comes before its first
        // space; this second check keeps other lines that happen to parse from counting as
        // headers. Each header resets in_mapping, so only the Locked field of the mapping holding
        // the address is returned.
        if (sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2 && line.find(' ') > line.find('-'))
            in_mapping = start <= address && address < end;
        else if (in_mapping && line.rfind("Locked:", 0) == 0)
            return std::stol(line.substr(7));
    }
    // Returned when no mapping covers the address or smaps could not be read.
    return -1;
}

struct TypesEnabled : ::testing::Test {
    void TearDown() override {
        // The disabled flags live in the library, so a flag left set would change which kind
        // Allocate picks in later tests.
        for (int t = 1; t <= 3; ++t) safe_buffer_testing::set_type_disabled(t, false);
    }
};

TEST(SafeBuffer, FreshBufferHoldsNothing) {
    SafeBuffer b;
    EXPECT_EQ(b.type(), SafeBuffer::type_none);
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.page_count(), 0u);
}

TEST(SafeBuffer, ModeThreeGivesPagedEvenWhenLockingWorks) {
    SafeBuffer b;
    ASSERT_TRUE(b.Allocate(4096, SafeBuffer::paged));
    EXPECT_EQ(b.type(), SafeBuffer::type_paged);
    EXPECT_EQ(b.size(), 4096u);
    // 0 kB locked shows paged memory is never locked, even though locking 4096 bytes would work
    // here.
    EXPECT_EQ(locked_kb_of_mapping(b.data()), 0);
}

TEST(SafeBuffer, TypeTwoMemoryIsLocked) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer replaces mlock with a no-op";
#endif
    SafeBuffer b;
    ASSERT_TRUE(b.Allocate(65536, SafeBuffer::locked));
    EXPECT_EQ(b.type(), SafeBuffer::type_locked);
    // 65536 bytes is 64 kB, so the whole buffer must count as locked. GE allows for a merged
    // neighbouring mapping adding more.
    EXPECT_GE(locked_kb_of_mapping(b.data()), 64);
}

TEST_F(TypesEnabled, AutomaticFallsThroughWhenSecretMemoryFails) {
    // With secret memory disabled, automatic allocation takes the next kind, locked, and still
    // reports success.
    safe_buffer_testing::set_type_disabled(SafeBuffer::type_secret, true);
    SafeBuffer b;
    ASSERT_TRUE(b.Allocate(4096));
    EXPECT_EQ(b.type(), SafeBuffer::type_locked);
    EXPECT_TRUE(b.automatic_result());

    // Secret is still disabled and locked is now disabled too, so allocating the same buffer again
    // falls through to paged.
    safe_buffer_testing::set_type_disabled(SafeBuffer::type_locked, true);
    ASSERT_TRUE(b.Allocate(4096));
    EXPECT_EQ(b.type(), SafeBuffer::type_paged);
}

TEST_F(TypesEnabled, FailedAllocationLeavesNothingAndTheLastTypeTried) {
    // With all three kinds disabled, Allocate fails and leaves no memory. The type shows paged,
    // the last kind tried.
    for (int t = 1; t <= 3; ++t) safe_buffer_testing::set_type_disabled(t, true);
    SafeBuffer b;
    EXPECT_FALSE(b.Allocate(4096));
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.type(), SafeBuffer::type_paged);
    EXPECT_FALSE(b.automatic_result());
}

TEST(SafeBuffer, AutomaticModePrefersSecretMemoryWhereTheKernelHasIt) {
    SafeBuffer probe;
    // The probe finds out whether the kernel offers secret memory; automatic allocation must
    // choose it exactly then, and locked memory otherwise.
    const bool secret_available = probe.Allocate(4096, SafeBuffer::secret);
    SafeBuffer b;
    ASSERT_TRUE(b.Allocate(4096));
    EXPECT_EQ(b.type(), secret_available ? SafeBuffer::type_secret : SafeBuffer::type_locked);
}

TEST(SafeBuffer, ZeroWipesAndKeepsTheMemory) {
    SafeBuffer b;
    ASSERT_TRUE(b.Allocate(4096));
    const int type = b.type();
    memset(b.data(), 0xA5, b.size());
    // Zero clears the bytes but keeps the allocation and its kind, unlike Release.
    b.Zero();
    for (uint32_t i = 0; i < b.size(); ++i) ASSERT_EQ(b.data()[i], 0) << i;
    EXPECT_EQ(b.type(), type);
    EXPECT_NE(b.data(), nullptr);
}

// -1 means the observer has not run. count_nonzero sets it to the number of non-zero released
// bytes, so 0 means it ran and saw only zeros.
int released_nonzero_bytes = -1;

void count_nonzero(const uint8_t* data, uint32_t size) {
    released_nonzero_bytes = 0;
    for (uint32_t i = 0; i < size; ++i) released_nonzero_bytes += data[i] != 0;
}

// Every kind is wiped before it is given back, by Release, by a second Allocate and by the destructor.
TEST(SafeBuffer, ContentsAreWipedBeforeRelease) {
    safe_buffer_testing::set_release_observer(count_nonzero);
    for (int mode : {1, 2, 3}) {
        SafeBuffer b;
        // A kind that cannot be allocated here is skipped.
        if (!b.Allocate(8192, mode)) continue; // secret memory may be missing from the kernel
        memset(b.data(), 0x5A, b.size());
        released_nonzero_bytes = -1;
        b.Release();
        EXPECT_EQ(released_nonzero_bytes, 0) << "mode " << mode;
        EXPECT_EQ(b.type(), SafeBuffer::type_none);
        EXPECT_EQ(b.data(), nullptr);
        EXPECT_EQ(b.size(), 0u);
        EXPECT_EQ(b.page_count(), 0u);

        ASSERT_TRUE(b.Allocate(4096, mode));
        memset(b.data(), 0x77, b.size());
        released_nonzero_bytes = -1;
        // Allocating again over filled memory must wipe the old memory before releasing it; the
        // observer sees that old buffer.
        ASSERT_TRUE(b.Allocate(4096, mode));
        EXPECT_EQ(released_nonzero_bytes, 0) << "re-Allocate, mode " << mode;

        memset(b.data(), 0x33, b.size());
        released_nonzero_bytes = -1;
        // Destroying and rebuilding the buffer in place lets the destructor's release be observed
        // inside the loop. The scope-end destructor then runs on a fresh, empty buffer.
        b.~SafeBuffer();
        new (&b) SafeBuffer;
        EXPECT_EQ(released_nonzero_bytes, 0) << "destructor, mode " << mode;
    }
    safe_buffer_testing::set_release_observer(nullptr);
}

} // namespace
