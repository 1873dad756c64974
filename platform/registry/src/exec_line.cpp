/*
 * Converts between command strings, argument lists and desktop-entry values. quote_exec_argument
 * and exec_from_arguments build an Exec line, turning the %1/%L/%l placeholders into %f.
 * escape_entry_value and unescape_entry_value apply the key-file escapes in opposite directions.
 * split_command breaks an open command on unquoted blanks, and entry_value finds a key in the
 * [Desktop Entry] group and unescapes its value.
 */
#include "varn32reg/exec_line.h"

namespace varn32reg {

// Backslashes go before the four characters special inside a quoted Exec argument, and '%' is
// doubled so it is not read as a field code, e.g. a$b%c becomes "a\$b%%c".
std::string quote_exec_argument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string escape_entry_value(std::string_view value) {
    std::string escaped;
    for (char c : value) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\t': escaped += "\\t"; break;
        default: escaped += c;
        }
    }
    // Only a leading space is encoded, because entry_value strips leading spaces from a value; "
    // x" becomes "\sx" and reads back as " x".
    if (!escaped.empty() && escaped.front() == ' ') escaped.replace(0, 1, "\\s");   // kept, not trimmed
    return escaped;
}

std::string unescape_entry_value(std::string_view value) {
    std::string plain;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end is kept as it is; an escape other than n, r, t or s
        // yields the character after the backslash, so "\\" gives "\".
        if (value[i] != '\\' || i + 1 == value.size()) {
            plain += value[i];
            continue;
        }
        switch (value[++i]) {
        case 'n': plain += '\n'; break;
        case 'r': plain += '\r'; break;
        case 't': plain += '\t'; break;
        case 's': plain += ' '; break;
        default: plain += value[i];
        }
    }
    return plain;
}

// Double quotes toggle quoting and are dropped, with no backslash escaping; a quote pair marks an
// argument even when empty. For example, "a b" c gives {a b, c}, x "" gives {x, ""}, and an
// unmatched quote gives nothing.
std::optional<std::vector<std::string>> split_command(std::string_view command) {
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false, have = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            have = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (have) arguments.push_back(std::move(current));
            current.clear();
            have = false;
        } else {
            current += c;
            have = true;
        }
    }
    if (quoted) return std::nullopt;
    if (have) arguments.push_back(std::move(current));
    return arguments;
}

std::optional<std::string> exec_from_open_command(std::string_view command) {
    const auto arguments = split_command(command);
    if (!arguments) return std::nullopt;
    return exec_from_arguments(*arguments);
}

std::optional<std::string> exec_from_arguments(const std::vector<std::string>& arguments) {
    // An empty list has no program, so there is no Exec line; otherwise {"/bin/app", "%1"} becomes
    // "/bin/app" %f, with the first argument quoted.
    if (arguments.empty()) return std::nullopt;
    std::string exec;
    for (const std::string& argument : arguments) {
        if (!exec.empty()) exec += ' ';
        if (argument == "%1" || argument == "%L" || argument == "%l")
            exec += "%f";
        else
            exec += quote_exec_argument(argument);
    }
    return exec;
}

// Lines are split on '\n' with a trailing '\r' dropped. Blank lines and '#' comments are skipped,
// and each '[' header switches the group, so only keys under [Desktop Entry] count. The first
// match wins, after spaces before '=' and after it are trimmed.
std::optional<std::string> entry_value(std::string_view entry, std::string_view key) {
    bool in_group = false;
    std::size_t start = 0;
    while (start < entry.size()) {
        std::size_t end = entry.find('\n', start);
        if (end == std::string_view::npos) end = entry.size();
        std::string_view line = entry.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            in_group = line == "[Desktop Entry]";
            continue;
        }
        if (!in_group) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view name = line.substr(0, equals);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (name != key) continue;
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        return unescape_entry_value(value);
    }
    return std::nullopt;
}

} // namespace varn32reg
