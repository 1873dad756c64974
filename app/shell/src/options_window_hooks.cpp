#include "quenderlock/options_window_hooks.h"

#include <QWidget>

#include "quenderlock/folder_dialogs.h"
#include "quenderlock/option_effects.h"
#include "quenderlock/private_messages.h"
#include "quenderlock/quick_restore.h"
#include "varn32ctrl/command.h"

void connect_options_window_effects()
{
    option_effects::set_shell_hooks({
        [](QWidget* main_window) { install_quick_restore_hook(main_window); },
        [] { remove_quick_restore_hook(); },
        [](QWidget* parent) { open_encrypt_folders_on_exit(parent); },
        [](QWidget* parent) { open_folder_bookmarks(parent); },
        [](QWidget* main_window) { send_command(main_window, ID_MINIMIZE_TO_TRAY); },
    });
}
