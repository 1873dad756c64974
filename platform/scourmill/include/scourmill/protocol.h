#pragma once

// The conversation with the companion eraser. It listens on the local socket "Scourmill" in the
// user's runtime folder. Every message is a frame: the message number and the payload length
// (32 bits each, little endian), then the payload.
//
// program -> companion                      companion -> program
//   query (no payload)                        query, 4 bytes: the answer (0 not available,
//                                              1 available after preparation, else available)
//   prepare (no payload)                      prepare, 4 bytes: 0
//   identities (optional, just before a
//     drop: one identity record per name,
//     see file_identity_record)
//   drop files (a drop block of the names'    working, 4 bytes: files done so far, at least
//     file-system bytes, 8-bit header)          once a second while it works;
//                                             drop files, once all are done: one status byte
//                                              per name, in order (see erase_status)
//   cancel (no payload), at any time while the companion erases: the file in work is stopped
//   within a second, the files not yet begun are left alone and reported as not_done.
//
// A drop holds at most max_request_files names and max_payload bytes; longer lists go as several
// drops on the same connection. Names are the file system's bytes, never converted: a name that
// is not UTF-8 erases exactly that name.

#include <cstdint>

namespace scourmill {

inline constexpr char16_t socket_name[] = u"Scourmill";

enum message : std::uint32_t {
    msg_query = 32848,      // 0x8050
    msg_prepare = 32849,    // 0x8051
    msg_cancel = 32850,     // 0x8052
    msg_identities = 32851, // 0x8053
    msg_working = 32852,    // 0x8054
    msg_drop_files = 563,   // the dropped-files message
};

// The largest payload of any frame, and the most names in one drop.
inline constexpr std::uint32_t max_payload = 1u << 20;
inline constexpr std::uint32_t max_request_files = 1024;

enum erase_status : std::uint8_t {
    erased = 0,         // overwritten, flushed to disk and unlinked
    refused = 1,        // not a regular file of the asking user (a link, a folder, someone else's)
    failed = 2,         // could not be opened, written or unlinked
    not_done = 3,       // cancelled before its turn
    link_removed = 4,   // the file has other names: this name was unlinked, the data not touched
    changed = 5,        // not the file that was read (another inode, size or time): left alone
    folder_changed = 6, // its folder is not the one that held it when it was read: left alone
    interrupted = 7,    // cancelled during the overwrite: partly zeroed, then unlinked
};
inline constexpr std::uint8_t erase_status_count = 8;

// An identity record: seven 64-bit little-endian numbers, the file's device, inode, size,
// modification and change times (nanoseconds since the epoch) and its folder's device and inode.
inline constexpr std::uint32_t identity_record_size = 56;

} // namespace scourmill
