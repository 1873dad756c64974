#pragma once

#include <string>
#include <vector>

// The swap areas the system knows, by the names its tables give (octal escapes undone: "\040"
// is a blank).

// In use now, from the kernel's table (/proc/swaps).
std::vector<std::string> active_swap_areas(const std::string& table = "/proc/swaps");

// Set up for use, from fstab: the sources of its entries of type "swap". A UUID=, LABEL=,
// PARTUUID= or PARTLABEL= source is given as the device's link in /dev/disk/by-uuid (and so on).
std::vector<std::string> configured_swap_areas(const std::string& fstab = "/etc/fstab");
