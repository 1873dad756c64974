#pragma once

#include <cctype>
#include <cstddef>
#include <string>

// Whether a name has the form of an obfuscated output name: 6 to 24 lower-case hexadecimal
// digits and ".drp".
inline bool is_obfuscated_name(const std::string& name) {
    if (name.size() < 10 || name.size() > 28 || name.substr(name.size() - 4) != ".drp") return false;
    for (std::size_t i = 0; i + 4 < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])) && (name[i] < 'a' || name[i] > 'f'))
            return false;
    return true;
}
