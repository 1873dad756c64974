/*
 * Turns the program's argument list into a command_line record and words what to print for it.
 * Arguments are read in order, and options are recognised only until "--". --help, --version or an
 * unknown dash argument ends the scan at once with that action, while --minimized (or /minimized
 * in any letter case) ends it and keeps the paths read so far. Every other argument is a path,
 * made absolute against the working folder when it is relative. answer_command_line then turns the
 * action into standard output text, error text and an exit status.
 */
#include "quenderlock/command_line.h"

#include "varn32/paths.h"
#include "varn32/strings.h"

namespace {

// "/minimized" in any letter case, compared on the bytes (it is ASCII).
bool is_slash_minimized(const std::string& argument)
{
    static constexpr std::string_view word = "/minimized";
    if (argument.size() != word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = argument[i];
        // Only A to Z are lowered, so "/MINIMIZED" and "/Minimized" match while every other byte
        // must match exactly.
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

} // namespace

command_line read_command_line(const std::vector<std::string>& arguments, const std::u16string& working_folder)
{
    command_line result;
    bool only_paths = false;
    for (const std::string& argument : arguments) {
        if (!only_paths) {
            if (argument == "--") {
                only_paths = true;
                continue;
            }
            if (argument == "--help" || argument == "--version") {
                result.action = argument == "--help" ? command_line_action::help : command_line_action::version;
                return result;
            }
            if (argument == "--minimized" || is_slash_minimized(argument)) {
                result.start_minimized = true;
                // The loop breaks rather than returns, so earlier paths stay: "a --minimized b"
                // yields item a with start_minimized set, and b is ignored.
                break;
            }
            // This runs only before "--": "-x" is an unknown option, while "-- -x" takes it as a
            // path; a lone "-" is also unknown.
            if (!argument.empty() && argument.front() == '-') {
                result.action = command_line_action::unknown_option;
                result.unknown_option = argument;
                return result;
            }
        }
        // A path is the file system's bytes: kept losslessly, never decoded as text.
        std::u16string text = path_from_native(argument);
        // A conversion that comes out empty adds no item.
        if (text.empty())
            continue;
        // A relative path is prefixed with the working folder after ensure_backslash; with no
        // working folder it is kept as given.
        if (text.front() != u'/' && !working_folder.empty()) {
            std::u16string absolute = working_folder;
            ensure_backslash(absolute);
            text = absolute + text;
        }
        result.items.push_back(make_string(std::move(text)));
    }
    return result;
}

command_line_answer answer_command_line(const command_line& line, const std::string& program_name)
{
    command_line_answer answer;
    switch (line.action) {
    case command_line_action::help:
        answer.out = "Usage: " + program_name + " [--minimized] [--] [PATH]...\n"
                     "Encrypts and decrypts files and folders: the paths given are taken as if dropped\n"
                     "on the window (a password is asked for first). When Quenderlock runs already,\n"
                     "the paths go to that window and this start ends.\n"
                     "\n"
                     "  --minimized, /minimized  start hidden in the tray; later arguments are ignored\n"
                     "  --                       every later argument is a path, even one starting with \"-\"\n"
                     "  --help                   show this help and end\n"
                     "  --version                show the version and end\n"
                     "\n"
                     "For scripts without a desktop, use quenderlock-cli.\n";
        break;
    case command_line_action::version:
        answer.out = "quenderlock " QL_VERSION_TEXT "\n";
        break;
    case command_line_action::unknown_option:
        answer.err = program_name + ": unknown option \"" + line.unknown_option + "\"\n" +
                     "Try \"" + program_name + " --help\"; a path that starts with \"-\" goes after \"--\".\n";
        // Only an unknown option sets status 2; help and version leave the status
        // command_line_answer starts with.
        answer.status = 2;
        break;
    // A plain run prints nothing, so the program goes on to start.
    case command_line_action::run:
        break;
    }
    return answer;
}
