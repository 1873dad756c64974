#pragma once

// The expanded CAST-256 key: for each of the 12 quad-rounds, four masking keys Km and four
// rotation keys Kr (0 to 31), at index 4 * quad-round + step.

#include <cstdint>

namespace varn32cipher::cast256_cipher {

struct key_schedule {
    uint32_t masking[48];
    uint32_t rotation[48];
};

// The algorithm's one schedule, replaced by every key setup.
key_schedule& schedule();

} // namespace varn32cipher::cast256_cipher
