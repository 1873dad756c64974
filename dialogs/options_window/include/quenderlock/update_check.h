#pragma once

#include <QString>
#include <string>

class QWidget;

// The update server the program asks unless the settings name another ("UpdateServer" in the
// section "Quenderlock"): scheme and host, without a trailing '/'.
inline constexpr const char16_t* default_update_server = u"https://www.quenderlock.org";

// The update server of the settings file (or the default).
QString update_server(const std::u16string& settings_file);

// "Check for Updates": asks the update server of the settings file and compares with the version
// file update_data; true when a verified installer was handed to the desktop (the program then
// quits so that the installer can replace it).
bool check_for_updates(QWidget* options_window, const std::u16string& settings_file, const std::u16string& update_data);
