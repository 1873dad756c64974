#pragma once

#include <string>
#include <vector>

// The swap areas in use now, from /proc/swaps (names unescaped: "\040" is a blank).
std::vector<std::string> active_swap_areas(const std::string& table = "/proc/swaps");
