#pragma once

#include <string>

class QWidget;

// Switches the file-manager context menu on or off with the registration tool in
// program_folder, as the Options window does; when the tool cannot do its work (exit code -1)
// the user reads "Unable to change state. Please reinstall.". Answers the state afterwards.
bool switch_shell_extension(QWidget* owner, const std::u16string& program_folder, bool on);
