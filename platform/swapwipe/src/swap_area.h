#pragma once

#include <cstdint>
#include <string>

// One swap area (a partition or a swap file) recognised by its signature: "SWAPSPACE2" at the
// end of the first page and header version 1.
struct swap_signature {
    unsigned page_size = 0;
    std::uint32_t last_page = 0; // the header's count of usable pages, less one
    unsigned char uuid[16] = {};
    unsigned char label[16] = {};
};

// Reads the signature of the area open on fd; false when it is not a version-1 swap area.
bool read_swap_signature(int fd, swap_signature& signature);

// Whether the header's page count is the area's own: mkswap writes the number of whole pages
// in the area, less one. A stray copy of the magic in other data has no such count.
bool page_count_matches(int fd, const swap_signature& signature);

// Fills every page after the header with zeros and flushes them to the device; the header page
// stays as it is, so an area whose wiping is cut short (power lost at shutdown) is still found
// as swap with its UUID and label. Empty on success, else the reason.
std::string wipe_swap_area(int fd, const swap_signature& signature);
