// Splitting text into string lists and searching lists and strings.
#include "varn32/strings.h"

#include "split.h"
#include "varn32/values.h"

using varn32::detail::split_in_place;

bool strvect_from_str(string_list& list, char16_t* text, const char16_t* delimiters)
{
    const std::u16string original(text ? text : u"");
    list.clear();
    for (char16_t* item : split_in_place(text, delimiters))
        list.push_back(make_string(item));
    if (list.empty())
        throw parse_error(u"Invalid vector format: " + original + u" (use format 'item,item2,item3...'");
    return true;
}

bool strvect_from_str(string_list& list, std::u16string_view text, const char16_t* delimiters)
{
    std::u16string copy(text);
    return strvect_from_str(list, copy.data(), delimiters);
}

bool parse_str_to_items(char16_t* text, string_list& list, const char16_t* delimiters)
{
    list.clear();
    for (char16_t* item : split_in_place(text, delimiters))
        if (*item)
            list.push_back(make_string(item));
    return !list.empty();
}

bool parse_str_to_items(std::u16string_view text, string_list& list, const char16_t* delimiters)
{
    std::u16string copy(text);
    return parse_str_to_items(copy.data(), list, delimiters);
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
