#pragma once

#include <string>

// The per-user base folders of the XDG layout, without a trailing '/'; empty when neither the
// variable nor a home folder is known.
namespace varn32reg {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string config_home();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string data_home();

} // namespace varn32reg
