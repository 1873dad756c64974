/*
 * Asks xdg-mime for the desktop-file id of a MIME type's default handler, reading at most 4096
 * bytes of its output, and returns an empty string when the tool fails or when the trimmed first
 * line contains '/'.
 */
#include "varn32reg/default_application.h"

#include "run_tool.h"

namespace varn32reg {

std::string default_application(const std::string& mime_type) {
    std::string answer;
    if (run_tool({"xdg-mime", "query", "default", mime_type}, answer, 4096) != 0) return {};
    // One desktop-file id on the first line.
    answer = answer.substr(0, answer.find('\n'));
    while (!answer.empty() && (answer.back() == ' ' || answer.back() == '\t' || answer.back() == '\r')) answer.pop_back();
    return answer.find('/') == std::string::npos ? answer : std::string();
}

} // namespace varn32reg
