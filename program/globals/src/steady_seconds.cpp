/*
 * Whole seconds since the steady clock's epoch, truncated toward zero.
 */
#include "program/steady_seconds.h"

#include <chrono>

std::int64_t steady_seconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}
