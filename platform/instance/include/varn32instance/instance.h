#pragma once

#include <cstdint>
#include <string>

// One instance per user: the first process that claims a name holds an exclusive lock on the
// file "<name>.lock" in the user's runtime folder until it releases the name or ends (the system
// drops the lock of a process that dies, so a crash never leaves the name taken).

// Claims name. Non-zero when this process is the first instance; handle then holds what
// release_instance gives back. Zero when another process holds the name, and also when the lock
// file cannot be made (claim_instance tells the two apart).
// The last two arguments are reserved and must be 0.
std::uint32_t setup_new_instance(const char16_t* name, std::uint32_t* handle, std::uint32_t reserved1,
                                 std::uint32_t reserved2);
// Lets go of the name; handle becomes 0. Safe with a handle of 0.
void release_instance(std::uint32_t* handle);

// What a claim found: this process is the first, another process holds the name, or there is no
// usable runtime folder or lock file (problem then says why, naming the folder or file).
enum class instance_claim { first, other_running, unavailable };
instance_claim claim_instance(const char16_t* name, std::uint32_t* handle, std::string* problem);

// The user's runtime folder without a trailing '/', or why there is none. $XDG_RUNTIME_DIR when
// it is set: used only when it names a folder of this user that nobody else may enter, otherwise
// refused (a session that sets an unsafe folder is told so, not bypassed). Unset: the folder
// "runtime-<uid>" in $TMPDIR (or /tmp), made with mode 0700 when missing and refused when it
// belongs to someone else or others may enter it.
struct runtime_folder_choice {
    std::string folder;  // empty when refused
    std::string problem; // why it was refused, naming the folder
};
runtime_folder_choice find_runtime_folder(const char* xdg_runtime_dir, const char* tmpdir);
// find_runtime_folder for this process's environment; empty when there is none.
std::string user_runtime_folder();
// "<runtime folder>/<name>" in UTF-8; empty without a runtime folder. The lock file adds ".lock";
// the program's hand-over socket uses the path itself.
std::string instance_path(const char16_t* name);
