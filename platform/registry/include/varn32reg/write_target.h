#pragma once

#include <string>

namespace varn32reg {

// The file a write to path lands in: a symbolic link (as dotfile managers keep configuration
// files) is followed to its target, which is then written in place of replacing the link.
std::string write_target(const std::string& path);

} // namespace varn32reg
