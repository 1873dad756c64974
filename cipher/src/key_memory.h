#pragma once

// The key schedules of the four algorithms live in one secure buffer (never swapped where the
// system allows, left out of core dumps), taken on first use and wiped and given back by
// release_key_memory, so no schedule lingers in ordinary memory after a batch.

#include <cstddef>
#include <cstdint>

namespace varn32cipher {

inline constexpr std::size_t key_slot_size = 8192;

// The slot of an algorithm (0 to 3): key_slot_size bytes, 64-byte aligned, all zero when new.
uint8_t* key_slot(int algorithm);
// Wipes every schedule and gives the memory back; the next use starts from zeros.
void release_key_memory();

// An algorithm's schedule object in its slot. Schedules are plain aggregates of numbers, which
// zeroed memory holds as it is.
template <class Schedule>
Schedule& key_object(int algorithm) {
    static_assert(sizeof(Schedule) <= key_slot_size && alignof(Schedule) <= 64);
    return *reinterpret_cast<Schedule*>(key_slot(algorithm));
}

} // namespace varn32cipher
