/*
 * Reads the kernel's swap table. It skips the title line and takes the first whitespace-separated
 * field of each further line as an area's name, undoing three-digit octal escapes.
 */
#include "active_swaps.h"

#include <fstream>
#include <sstream>

namespace {

// The kernel writes blanks, tabs, newlines and backslashes in names as octal escapes.
std::string unescape(const std::string& name) {
    std::string plain;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Requires three characters after the backslash: "\040" becomes a blank, while "\04" at
        // the end of a name is copied as it is.
        if (name[i] == '\\' && i + 3 < name.size()) {
            const std::string digits = name.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos && digits.size() == 3) {
                // Octal 040 is 32, the blank; 134 is 92, the backslash.
                plain += char(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        plain += name[i];
    }
    return plain;
}

} // namespace

std::vector<std::string> active_swap_areas(const std::string& table) {
    std::vector<std::string> areas;
    std::ifstream in(table);
    std::string line;
    std::getline(in, line); // the column titles
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        if (fields >> name) areas.push_back(unescape(name));
    }
    return areas;
}
