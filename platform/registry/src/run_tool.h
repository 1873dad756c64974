#pragma once

#include <string>
#include <vector>

// Runs one of the desktop's command-line tools (update-mime-database, xdg-mime, systemctl) with
// an argument list, never through a shell, and waits for it.
namespace varn32reg {

// The tool's exit code; -1 when it could not be started or did not end normally. Its standard
// streams go to /dev/null. A tool without '/' is looked up in PATH.
int run_tool(const std::vector<std::string>& arguments);
// The same, with the tool's standard output (at most max_bytes of it) kept in output.
int run_tool(const std::vector<std::string>& arguments, std::string& output, std::size_t max_bytes = 64 * 1024);

} // namespace varn32reg
