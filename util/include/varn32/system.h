#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "varn32/export.h"
#include "varn32/sysinfo.h"

// User, rights, processes and standard output.

// True when the account (null: the process's user) is an administrator: uid 0 or a member of
// "sudo", "wheel" or "admin". False when the account cannot be looked up.
VARN32_API bool is_admin(const char16_t* user = nullptr);
// The user's login name ("" when unknown).
VARN32_API std::u16string get_username();
// The computer's host name ("" when unknown).
VARN32_API std::u16string get_computername();

// Starts application with the arguments as a list (no shell), detached from this process: its
// own session, standard streams on /dev/null, no descriptors inherited. An application without
// '/' is looked up in PATH. True when the program was started (exec succeeded).
VARN32_API bool start_process(std::u16string_view application, const std::vector<std::u16string>& arguments);

// Linux meaning of the privilege switch: nothing is changed; the answer says whether this
// process may perform the action the named privilege stands for. "SeShutdownPrivilege": may
// power off or reboot (CAP_SYS_BOOT, or a running logind, which asks polkit); "SeBackupPrivilege"
// / "SeRestorePrivilege": may read / write files regardless of their permissions
// (CAP_DAC_READ_SEARCH / CAP_DAC_OVERRIDE); "SeTakeOwnershipPrivilege": CAP_CHOWN;
// "SeSecurityPrivilege": CAP_FOWNER; "SeDebugPrivilege": CAP_SYS_PTRACE. Disabling (enable
// false) always succeeds; unknown names give false.
VARN32_API bool set_curr_process_privilege(std::u16string_view privilege, bool enable);

// Sends standard output to the file (created or truncated). True on success.
VARN32_API bool redirect_stdout_to_file(std::u16string path);
// Ends a file redirection: flushes and closes the file and gives standard output back its
// previous target. Returns stdout, or nullptr when nothing was redirected.
VARN32_API std::FILE* restore_from_stdout_to_file();

// Runs a system-information detection and returns its text.
VARN32_API std::u16string get_sysinfo();
VARN32_API std::u16string get_sysinfo(const varn32::screen_mode& screen);
