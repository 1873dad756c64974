#pragma once

// The file-manager actions that stand for the Explorer context-menu handler: per user, limited to
// encrypted files, each calling the launcher with a verb and the selected files.
//   Dolphin   $XDG_DATA_HOME/kio/servicemenus/quenderlock-drp.desktop
//   Nautilus  $XDG_DATA_HOME/nautilus/scripts/Quenderlock/<command text>
//   Nemo      $XDG_DATA_HOME/nemo/actions/quenderlock-<verb>.nemo_action
//   Caja      $XDG_CONFIG_HOME/caja/scripts/Quenderlock/<command text>
//   Thunar    $XDG_CONFIG_HOME/Thunar/uca.xml, our <action> entries merged among the user's
// Removing takes away exactly these files and entries, and the folders that held nothing else.

#include <string>
#include <vector>

#include "shquenderlock/exports.h"

namespace shellext {

struct action_places {
    std::string data_home;    // $XDG_DATA_HOME or ~/.local/share
    std::string config_home;  // $XDG_CONFIG_HOME or ~/.config
};

// The current user's places; false when there is no home folder.
SHQUENDERLOCK_API bool current_action_places(action_places& places);

struct action_result {
    bool ok = true;
    std::vector<std::string> problems;   // one line per file that could not be written or read
};

// Writes every action for launcher (an absolute path). A malformed uca.xml is left as it is
// and reported; the other file managers still get theirs.
SHQUENDERLOCK_API action_result install_actions(const action_places& places, const std::string& launcher);
SHQUENDERLOCK_API action_result remove_actions(const action_places& places);
// True when every action file is in place and names this handler.
SHQUENDERLOCK_API bool actions_installed(const action_places& places);

// Every file install_actions writes (uca.xml included), for tests and diagnostics.
SHQUENDERLOCK_API std::vector<std::string> action_files(const action_places& places);

// The launcher beside the server: the server's folder + "quenderlock-shellext".
SHQUENDERLOCK_API std::string launcher_beside_server();

} // namespace shellext
