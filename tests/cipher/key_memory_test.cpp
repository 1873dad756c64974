// Key schedules live in secure memory and are wiped when a batch lets them go.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "key_memory.h"
#include "varn32cipher/safe_buffer.h"
#include "varn32cipher/varn32cipher.h"

namespace {

struct released_buffer {
    std::size_t size = 0;
    bool all_zero = false;
};
std::vector<released_buffer> released;

void observe(const uint8_t* data, uint32_t size) {
    released.push_back({size, std::all_of(data, data + size, [](uint8_t b) { return b == 0; })});
}

} // namespace

TEST(KeyMemory, SchedulesAreSecureAndWipedWhenReleased) {
    ASSERT_TRUE(varn32cipher::initialize());
    const unsigned char key[] = "0123456789abcdef0123456789abcdef";
    for (int algorithm = 0; algorithm < 4; ++algorithm) {
        varn32cipher::select_algorithm(algorithm);
        varn32cipher::select_key(key);
        std::array<unsigned char, 16> block{};
        varn32cipher::codec_128bit_block(block.data(), 1);
        const std::array<unsigned char, 16> encrypted = block;

        // The schedule's bytes are somewhere in the algorithm's slot, not in the program's data.
        const uint8_t* slot = varn32cipher::key_slot(algorithm);
        EXPECT_TRUE(std::any_of(slot, slot + varn32cipher::key_slot_size, [](uint8_t b) { return b != 0; }));

        released.clear();
        safe_buffer_testing::set_release_observer(observe);
        varn32cipher::release_keys();
        safe_buffer_testing::set_release_observer(nullptr);
        ASSERT_EQ(released.size(), 1u) << algorithm;
        EXPECT_GE(released[0].size, 4 * varn32cipher::key_slot_size);
        EXPECT_TRUE(released[0].all_zero);

        // A new key setup after the release works as before.
        varn32cipher::select_key(key);
        block.fill(0);
        varn32cipher::codec_128bit_block(block.data(), 1);
        EXPECT_EQ(block, encrypted) << algorithm;
    }
}
