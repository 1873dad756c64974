#include "quenderlock/command_line.h"

#include "varn32/paths.h"
#include "varn32/strings.h"

command_line read_command_line(const std::vector<std::string>& arguments, const std::u16string& working_folder)
{
    command_line result;
    for (const std::string& argument : arguments) {
        // A path is the file system's bytes: kept losslessly, never decoded as text.
        std::u16string text = path_from_native(argument);
        if (equals_no_case(text, u"/minimized")) {
            result.start_minimized = true;
            break;
        }
        if (text.empty())
            continue;
        if (text.front() != u'/' && !working_folder.empty()) {
            std::u16string absolute = working_folder;
            ensure_backslash(absolute);
            text = absolute + text;
        }
        result.items.push_back(make_string(std::move(text)));
    }
    return result;
}
