#pragma once

#include <string>
#include <vector>

#include "varn32/string_list.h"

using texts_t = std::vector<std::u16string>;

// The texts of a string list, for comparing with a plain vector.
inline texts_t texts(const string_list& list) {
    texts_t out;
    for (const auto& s : list)
        out.push_back(*s);
    return out;
}
