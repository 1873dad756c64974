// libFuzzer target for the bookmarks loader on files of any bytes. A list that loads is saved and
// loaded again and must come back the same.

#include <cstdint>
#include <string>

#include "fuzz_scratch.h"
#include "program/bookmarks_file.h"
#include "varn32/strings.h"

namespace {

bool same(const bookmark_list& a, const bookmark_list& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i]->name != b[i]->name || a[i]->folders.size() != b[i]->folders.size())
            return false;
        for (std::size_t f = 0; f < a[i]->folders.size(); ++f)
            if (*a[i]->folders[f] != *b[i]->folders[f])
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    static const std::filesystem::path file = fuzz_scratch::folder() / "bookmarks.ini";
    static const std::u16string path = mbstr_to_wstr2(file.string());
    fuzz_scratch::write_file(file, data, size);
    bookmark_list list;
    load_bookmarks(path, list);
    if (!list.empty() && save_bookmarks(path, list)) {
        bookmark_list again;
        load_bookmarks(path, again);
        if (!same(list, again))
            __builtin_trap();
    }
    return 0;
}
