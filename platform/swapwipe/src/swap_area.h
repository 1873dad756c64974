#pragma once

#include <string>

// One swap area (a partition or a swap file) recognised by its signature: "SWAPSPACE2" at the
// end of the first page and header version 1.
struct swap_signature {
    unsigned page_size = 0;
    unsigned char uuid[16] = {};
    unsigned char label[16] = {};
};

// Reads the signature of the area open on fd; false when it is not a version-1 swap area.
bool read_swap_signature(int fd, swap_signature& signature);

// Fills the whole area with zeros, then writes a fresh header with the signature's UUID and
// label, as mkswap makes it, and flushes it to the device. Empty on success, else the reason.
std::string wipe_swap_area(int fd, const swap_signature& signature);
