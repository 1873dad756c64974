#pragma once

#include <cstdint>
#include <string>

// One instance per user: the first process that claims a name holds an exclusive lock on the
// file "<name>.lock" in the user's runtime folder until it releases the name or ends (the system
// drops the lock of a process that dies, so a crash never leaves the name taken).

// Claims name. Non-zero when this process is the first instance; handle then holds what
// release_instance gives back. Zero when another process holds the name, and also when the lock
// file cannot be made (the caller then runs as a second instance and hands its work over).
// The last two arguments are reserved and must be 0.
std::uint32_t setup_new_instance(const char16_t* name, std::uint32_t* handle, std::uint32_t reserved1,
                                 std::uint32_t reserved2);
// Lets go of the name; handle becomes 0. Safe with a handle of 0.
void release_instance(std::uint32_t* handle);

// The user's runtime folder without a trailing '/': $XDG_RUNTIME_DIR when it names a folder of
// this user that nobody else may enter, else "/tmp/runtime-<uid>", made with mode 0700 when
// missing and refused when it belongs to someone else or others may enter it. Empty when there
// is none.
std::string user_runtime_folder();
// "<runtime folder>/<name>" in UTF-8; empty without a runtime folder. The lock file adds ".lock";
// the program's hand-over socket uses the path itself.
std::string instance_path(const char16_t* name);
