#pragma once

// The conversation with the companion eraser. It listens on the local socket "Scourmill" in the
// user's runtime folder. Every message is a frame: the message number and the payload length
// (32 bits each, little endian), then the payload.
//
// program -> companion                      companion -> program
//   query (no payload)                        query, 4 bytes: the answer (0 not available,
//                                              1 available after preparation, else available)
//   prepare (no payload)                      prepare, 4 bytes: 0
//   drop files (a drop block, UTF-8 names)    drop files, once all are done: one status byte
//                                              per name, in order (see erase_status)
//   cancel (no payload), at any time while the companion erases: the files not yet begun are
//   left alone and reported as not_done.

#include <cstdint>

namespace scourmill {

inline constexpr char16_t socket_name[] = u"Scourmill";

enum message : std::uint32_t {
    msg_query = 32848,    // 0x8050
    msg_prepare = 32849,  // 0x8051
    msg_cancel = 32850,   // 0x8052
    msg_drop_files = 563, // the dropped-files message
};

inline constexpr std::uint32_t max_payload = 16u << 20;

enum erase_status : std::uint8_t {
    erased = 0,   // overwritten, flushed to disk and unlinked
    refused = 1,  // not a regular file of the asking user (a link, a folder, someone else's)
    failed = 2,   // could not be opened, written or unlinked
    not_done = 3, // cancelled before its turn
};

} // namespace scourmill
