// The user, the computer and administrator rights.
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "unicode.h"
#include "varn32/system.h"

namespace {

// The account database's buffers have no fixed size: grow until the entry fits.
template <class Lookup>
bool with_buffer(Lookup lookup)
{
    // Buffer sizes tried are 4096, 16384, 65536, 262144, 1048576 and 4194304 bytes, growing only
    // while the lookup reports ERANGE; any other error stops at once. A result of 0 means success
    // even when no entry exists, so callers track their own found flag.
    for (std::size_t size = 4096; size <= (1u << 22); size *= 4) {
        std::vector<char> buffer(size);
        const int rc = lookup(buffer);
        if (rc != ERANGE)
            return rc == 0;
    }
    return false;
}

bool account(const std::string& name, uid_t& uid, gid_t& gid, std::string* canonical = nullptr)
{
    bool found = false;
    with_buffer([&](std::vector<char>& buffer) {
        passwd entry{};
        passwd* result = nullptr;
        const int rc = ::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &result);
        // A zero return with a null result means the name is unknown, and it is not treated as
        // found.
        if (rc == 0 && result) {
            uid = result->pw_uid;
            gid = result->pw_gid;
            if (canonical)
                *canonical = result->pw_name;
            found = true;
        }
        return rc;
    });
    return found;
}

std::string name_of_uid(uid_t uid)
{
    std::string name;
    with_buffer([&](std::vector<char>& buffer) {
        passwd entry{};
        passwd* result = nullptr;
        const int rc = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result);
        if (rc == 0 && result)
            name = result->pw_name;
        return rc;
    });
    return name;
}

std::string group_name(gid_t gid)
{
    std::string name;
    with_buffer([&](std::vector<char>& buffer) {
        group entry{};
        group* result = nullptr;
        const int rc = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &result);
        if (rc == 0 && result)
            name = result->gr_name;
        return rc;
    });
    return name;
}

bool is_admin_group(gid_t gid)
{
    const std::string name = group_name(gid);
    // Administrator rights are judged purely by the group's name, against three fixed names.
    return name == "sudo" || name == "wheel" || name == "admin";
}

} // namespace

bool is_admin(const char16_t* user)
{
    // With no user named, root and the process's supplementary groups are checked first, then the
    // account of the effective uid is checked as well.
    if (!user) {
        if (::geteuid() == 0)
            return true;
        // The process's own groups count as well as the account's.
        const int n = ::getgroups(0, nullptr);
        // Calling getgroups with 0 only asks for the count; the second call must return that same
        // count, or the process groups are skipped.
        std::vector<gid_t> groups(n > 0 ? std::size_t(n) : 0);
        if (n > 0 && ::getgroups(n, groups.data()) == n)
            for (gid_t g : groups)
                if (is_admin_group(g))
                    return true;
    }
    const std::string name = user ? varn32::detail::utf16_to_utf8(user) : name_of_uid(::geteuid());
    uid_t uid = 0;
    gid_t gid = 0;
    if (name.empty() || !account(name, uid, gid))
        return false;
    // uid 0 counts as an administrator whatever its groups.
    if (uid == 0)
        return true;
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // When 64 entries are too few, getgrouplist returns -1 and sets count to the number needed, so
    // one retry with that size suffices unless membership changes in between.
    if (::getgrouplist(name.c_str(), gid, groups.data(), &count) < 0) {
        groups.resize(std::size_t(count));
        if (::getgrouplist(name.c_str(), gid, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(std::size_t(count));
    for (gid_t g : groups)
        if (is_admin_group(g))
            return true;
    return false;
}

std::u16string get_username()
{
    std::string name = name_of_uid(::geteuid());
    // The USER environment variable is used only when the account database has no name for the
    // effective uid.
    if (name.empty())
        if (const char* env = std::getenv("USER"))
            name = env;
    return varn32::detail::utf8_to_utf16(name);
}

std::u16string get_computername()
{
    // The buffer is zeroed and one byte is held back, so even a truncated host name stays
    // terminated.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return varn32::detail::utf8_to_utf16(name);
}
