// Splitting text into string lists and searching lists and strings.
#include "varn32/strings.h"

#include "split.h"
#include "varn32/values.h"

using varn32::detail::split_in_place;

namespace {
// Splits a zero-terminated copy of text (which ends at its first zero character) into list.
void split_into(std::u16string_view text, const char16_t* delimiters, string_list& list)
{
    std::u16string copy(text.substr(0, text.find(char16_t(0))));
    list.clear();
    for (char16_t* item : split_in_place(copy.data(), delimiters))
        list.push_back(make_string(item));
}
} // namespace

bool strvect_from_str(string_list& list, std::u16string_view text, const char16_t* delimiters)
{
    split_into(text, delimiters, list);
    if (list.empty())
        throw parse_error(u"Invalid vector format: " + std::u16string(text.substr(0, text.find(char16_t(0)))) +
                          u" (use format 'item,item2,item3...'");
    return true;
}

bool parse_str_to_items(std::u16string_view text, string_list& list, const char16_t* delimiters)
{
    split_into(text, delimiters, list);
    return !list.empty();
}

bool find_from_vector(const string_list& list, std::u16string item, std::optional<std::size_t>& position)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] && equals_no_case(*list[i], item)) {
            position = i;
            return true;
        }
    }
    position.reset();
    return false;
}

std::u16string find_and_replace(std::u16string text, std::u16string search, std::u16string replacement)
{
    if (search.empty())
        return text;
    if (replacement.find(search) != std::u16string::npos) {
        // Rescanning would find the search text inside every replacement again, forever:
        // replace each occurrence of the original text once.
        std::u16string out;
        std::size_t from = 0;
        for (std::size_t at; (at = text.find(search, from)) != std::u16string::npos; from = at + search.size())
            out.append(text, from, at - from).append(replacement);
        return out.append(text, from);
    }
    // Nothing before the last replacement point can match any more, so the search may go on
    // from just before it; this finds exactly what a restart from the beginning would.
    std::size_t at = text.find(search);
    while (at != std::u16string::npos) {
        text.replace(at, search.size(), replacement);
        const std::size_t back = search.size() - 1;
        at = text.find(search, at > back ? at - back : 0);
    }
    return text;
}
