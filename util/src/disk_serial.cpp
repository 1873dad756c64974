// Volume serial numbers through libblkid: the block device behind the mount that holds a path,
// its file-system type and UUID, and from them the serial Windows would show.
#include <blkid/blkid.h>
#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <sstream>
#include <string>

#include "unicode.h"
#include "varn32/files.h"

namespace {

// The mount source (a block device path) of the mount whose device number is dev.
std::string mount_source_of(dev_t dev)
{
    std::ifstream in("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers;
        fields >> id >> parent >> numbers;
        if (numbers != wanted)
            continue;
        const auto dash = line.find(" - ");
        if (dash == std::string::npos)
            continue;
        std::istringstream tail(line.substr(dash + 3));
        std::string type, source;
        tail >> type >> source;
        return source;
    }
    return {};
}

bool read_flag(const std::string& file)
{
    std::ifstream in(file);
    int value = 0;
    return (in >> value) && value != 0;
}

// Removable media (and partitions on them) report no serial.
bool is_removable(const std::string& device)
{
    struct stat st{};
    if (::stat(device.c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
        return false;
    const std::string sys = "/sys/dev/block/" + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    char real[PATH_MAX];
    if (!::realpath(sys.c_str(), real))
        return false;
    return read_flag(std::string(real) + "/removable") || read_flag(std::string(real) + "/../removable");
}

bool probe(const std::string& device, std::string& type, std::string& uuid)
{
    blkid_probe pr = blkid_new_probe_from_filename(device.c_str());
    if (!pr)
        return false;
    blkid_probe_enable_superblocks(pr, 1);
    blkid_probe_set_superblocks_flags(pr, BLKID_SUBLKS_TYPE | BLKID_SUBLKS_UUID);
    bool found = false;
    if (blkid_do_safeprobe(pr) == 0) {
        const char* value = nullptr;
        if (blkid_probe_lookup_value(pr, "UUID", &value, nullptr) == 0 && value) {
            uuid = value;
            found = true;
        }
        if (blkid_probe_lookup_value(pr, "TYPE", &value, nullptr) == 0 && value)
            type = value;
    }
    blkid_free_probe(pr);
    return found;
}

// Without the right to read the device: the udev links in /dev/disk/by-uuid name its UUID.
bool uuid_from_links(const std::string& device, std::string& uuid)
{
    char real_device[PATH_MAX];
    if (!::realpath(device.c_str(), real_device))
        return false;
    DIR* dir = ::opendir("/dev/disk/by-uuid");
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        char target[PATH_MAX];
        const std::string link = std::string("/dev/disk/by-uuid/") + e->d_name;
        if (::realpath(link.c_str(), target) && std::string(target) == real_device) {
            uuid = e->d_name;
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

namespace varn32::detail {

VARN32_API std::u16string volume_serial_text(std::string_view type, std::string_view uuid)
{
    std::string hex;
    for (char c : uuid) {
        if (c >= 'a' && c <= 'f')
            c = char(c - 32);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
            hex.push_back(c);
        else if (c != '-')
            return {};
    }
    // NTFS keeps a 64-bit serial; Windows shows its low 32 bits, the last 8 digits blkid prints.
    // FAT and exFAT serials are the 8 digits of 'XXXX-XXXX'. Other UUIDs: the first 8 digits.
    const bool ntfs = type == "ntfs" || type == "ntfs3" || (type.empty() && hex.size() == 16);
    if (hex.size() < 8)
        return {};
    const std::string serial = ntfs && hex.size() == 16 ? hex.substr(8) : hex.substr(0, 8);
    return std::u16string(serial.begin(), serial.end());
}

} // namespace varn32::detail

std::u16string get_diskserial(std::u16string_view path)
{
    const auto bytes = varn32::detail::fs_path(path);
    struct stat st{};
    if (!bytes || bytes->empty() || ::stat(bytes->c_str(), &st) != 0)
        return {};
    const std::string device = mount_source_of(st.st_dev);
    if (device.compare(0, 5, "/dev/") != 0 || is_removable(device))
        return {};
    std::string type, uuid;
    if (!probe(device, type, uuid) && !uuid_from_links(device, uuid))
        return {};
    return varn32::detail::volume_serial_text(type, uuid);
}

std::uint32_t get_diskserial2(std::u16string_view path)
{
    const std::u16string text = get_diskserial(path);
    std::uint32_t value = 0;
    for (char16_t c : text)
        value = value * 16 + std::uint32_t(c <= u'9' ? c - u'0' : c - u'A' + 10);
    return value;
}
