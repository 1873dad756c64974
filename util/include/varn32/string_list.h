#pragma once

#include <memory>
#include <string>
#include <vector>

// An ordered list of shared wide strings: dropped items, job file lists, folder listings and
// dialog results. Each entry is released when its last holder lets go.
using string_ptr = std::shared_ptr<std::u16string>;
using string_list = std::vector<string_ptr>;

// A new shared entry holding text.
inline string_ptr make_string(std::u16string text)
{
    return std::make_shared<std::u16string>(std::move(text));
}
