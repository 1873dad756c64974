// What a named Windows privilege stands for on Linux, answered from the process's capabilities.
// Nothing is changed: the process cannot grant itself rights; it can only learn whether an
// action will be allowed.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "varn32/strings.h"
#include "varn32/system.h"

namespace {

bool has_effective_capability(int capability)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[capability / 32].effective >> (capability % 32)) & 1;
}

// logind runs: it decides on power-off and reboot requests from the user's session (by polkit).
bool logind_runs()
{
    struct stat st{};
    return ::stat("/run/systemd/seats", &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool set_curr_process_privilege(std::u16string_view privilege, bool enable)
{
    struct mapping {
        const char16_t* name;
        int capability;
    };
    static const mapping table[] = {
        {u"SeShutdownPrivilege", CAP_SYS_BOOT},
        {u"SeRemoteShutdownPrivilege", CAP_SYS_BOOT},
        {u"SeBackupPrivilege", CAP_DAC_READ_SEARCH},
        {u"SeRestorePrivilege", CAP_DAC_OVERRIDE},
        {u"SeTakeOwnershipPrivilege", CAP_CHOWN},
        {u"SeSecurityPrivilege", CAP_FOWNER},
        {u"SeDebugPrivilege", CAP_SYS_PTRACE},
    };
    for (const auto& m : table) {
        if (!equals_no_case(privilege, m.name))
            continue;
        if (!enable)
            return true;   // giving a right up always succeeds
        if (has_effective_capability(m.capability))
            return true;
        return m.capability == CAP_SYS_BOOT && logind_runs();
    }
    return false;
}
