#pragma once

// The programs a desktop entry, a Nemo action or Thunar's uca.xml would start, as the formats'
// own readers (GLib's key-file reader, an XML parser) take them: one per command, or nothing
// when the file does not parse.

#include <stdio.h>

#include <optional>
#include <string>
#include <vector>

#ifndef QL_TEST_SUPPORT_DIR
#error "QL_TEST_SUPPORT_DIR names tests/support"
#endif

inline std::optional<std::vector<std::string>> programs_of_commands(const char* kind, const std::string& file)
{
    std::string quoted = "'";
    for (char c : file)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string command =
        std::string("/usr/bin/python3 " QL_TEST_SUPPORT_DIR "/program_of_command.py ") + kind + " " + quoted;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    if (::pclose(pipe) != 0)
        return std::nullopt;
    std::vector<std::string> programs;
    for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        programs.push_back(out.substr(start, end - start));
    return programs;
}

// Program paths that hold each character a command format must quote.
inline const std::vector<std::string>& awkward_program_paths()
{
    static const std::vector<std::string> paths = {
        "/opt/with space/quenderlock",
        "/opt/it's/quenderlock",
        "/opt/say \"hi\"/quenderlock",
        "/opt/back\\slash\\bin/quenderlock",
        "/opt/$HOME/quenderlock",
        "/opt/`id`/quenderlock",
        "/opt/100%/quenderlock",
        "/opt/caf\xc3\xa9 \xc3\xbc" "ber/quenderlock",
        "/opt/a'b\"c\\d$e`f%g h %f/quenderlock",
    };
    return paths;
}
