#pragma once

#include <string>

namespace varn32reg {

// The desktop entry the desktop opens a type with ("firefox-esr.desktop" for
// "x-scheme-handler/https"), as xdg-mime answers it; empty when none is set or xdg-mime is
// missing.
std::string default_application(const std::string& mime_type);

} // namespace varn32reg
