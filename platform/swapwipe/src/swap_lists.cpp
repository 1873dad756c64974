/*
 * Builds the two lists of swap names: the kernel's table of areas in use and fstab's swap entries.
 * Both take the first whitespace-separated field of a line and undo its octal escapes. fstab
 * sources tagged UUID=, LABEL=, PARTUUID= or PARTLABEL= become the matching /dev/disk link path;
 * other sources are kept as written.
 */
#include "swap_lists.h"

#include <fstream>
#include <sstream>

namespace {

// The kernel and fstab write blanks, tabs, newlines and backslashes in names as octal escapes.
std::string unescape(const std::string& name) {
    std::string plain;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size()) {
            const std::string digits = name.substr(i + 1, 3);
            if (digits.size() == 3 && digits.find_first_not_of("01234567") == std::string::npos) {
                plain += char(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        plain += name[i];
    }
    return plain;
}

// A tagged fstab source as the udev link that names its device; other sources as they are.
std::string device_of(const std::string& source) {
    const struct {
        const char* tag;
        const char* folder;
    } tags[] = {{"UUID=", "/dev/disk/by-uuid/"},
                {"LABEL=", "/dev/disk/by-label/"},
                {"PARTUUID=", "/dev/disk/by-partuuid/"},
                {"PARTLABEL=", "/dev/disk/by-partlabel/"}};
    for (const auto& t : tags) {
        const std::string tag = t.tag;
        if (source.compare(0, tag.size(), tag) != 0) continue;
        std::string value = source.substr(tag.size());
        // A quoted value such as LABEL="swap" loses its quotes; a lone quote character is kept.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // An empty value, or one with a slash, yields nothing rather than a path that could leave
        // the link folder, such as UUID=../sda.
        if (value.empty() || value.find('/') != std::string::npos) return {};
        // UUID=abcd becomes /dev/disk/by-uuid/abcd.
        return t.folder + value;
    }
    // No tag matched, so plain device paths and file names come back unchanged.
    return source;
}

} // namespace

std::vector<std::string> active_swap_areas(const std::string& table) {
    std::vector<std::string> areas;
    std::ifstream in(table);
    std::string line;
    // The title line is read and dropped before the loop.
    std::getline(in, line); // the column titles
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        if (fields >> name) areas.push_back(unescape(name));
    }
    return areas;
}

std::vector<std::string> configured_swap_areas(const std::string& fstab) {
    std::vector<std::string> areas;
    std::ifstream in(fstab);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, target, type;
        // Comment lines and lines with fewer than three fields are skipped, and only type "swap"
        // is kept; the mount point is read only to reach the type field.
        if (!(fields >> source) || source.front() == '#' || !(fields >> target >> type) || type != "swap") continue;
        const std::string device = device_of(unescape(source));
        // Sources that device_of refused come back empty and are left out.
        if (!device.empty()) areas.push_back(device);
    }
    return areas;
}
