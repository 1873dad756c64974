#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varn32::detail {

// The whole content of a file; nullopt when it cannot be opened or read. missing is set when
// the file does not exist (as opposed to being unreadable).
std::optional<std::string> read_whole_file(const std::string& path, bool* missing = nullptr);

// Replaces path's content with data: written to a temporary file beside it, synced, then renamed
// over it, so the old content stays intact until the new one is complete. An existing file keeps
// its permissions (a symbolic link is resolved and its target replaced); a new file gets mode.
bool replace_file(const std::string& path, std::string_view data, unsigned mode = 0600);

} // namespace varn32::detail
