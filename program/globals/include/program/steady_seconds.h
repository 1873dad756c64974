#pragma once

#include <cstdint>

// Seconds of the steady clock, as the job's start time is kept: elapsed times stay right when
// the wall clock is set.
std::int64_t steady_seconds();
