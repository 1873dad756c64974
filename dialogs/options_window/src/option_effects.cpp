// The system side of the Options window's switches, each through the part of the program that
// owns it: the desktop's autostart entry, the swap-wiping unit and the file type (platform
// registry), the file-manager actions (the registration tool), the key-combination dialog, and,
// through the hooks the main window gives, the hotkey and the folder-list windows.
#include "quenderlock/option_effects.h"

#include <QWidget>

#include "program/helper_programs.h"
#include "program/swap_switch.h"
#include "quenderlock/create_sfx_file_dlg.h"
#include "program/globals_singleton.h"
#include "varn32/files.h"
#include "varn32/strings.h"
#include "varn32ctrl/quick_restore_configure_dlg_vn.h"
#include "varn32reg/autostart.h"
#include "varn32reg/file_association.h"
#include "varn32reg/swap_wipe_unit.h"
#include "varn32shext/contextmenu_state.h"

namespace {

option_effects::shell_hooks& hooks()
{
    static option_effects::shell_hooks installed;
    return installed;
}

std::string& system_root()
{
    static std::string root;
    return root;
}

QString qstring(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

} // namespace

namespace option_effects {

void set_shell_hooks(shell_hooks given)
{
    hooks() = std::move(given);
}

bool start_at_logon_enabled()
{
    return varn32reg::is_run_at_logon();
}

bool set_start_at_logon(bool on, QString& error)
{
    if (!varn32reg::set_run_at_logon(on, program_file_path()))
        error = QStringLiteral("Unable to set 'Start program at logon'. You may not have permission to do so.");
    return start_at_logon_enabled();
}

void set_system_root(std::string root)
{
    system_root() = std::move(root);
}

bool pagefile_clearing_enabled()
{
    return varn32reg::is_clear_swap_at_shutdown(system_root());
}

bool set_pagefile_clearing(bool on, QString& error)
{
    std::string why;
    if (!switch_swap_clearing(on, system_root(), why))
        error = swap_switch_failure(why);
    return pagefile_clearing_enabled();
}

bool file_association_exists()
{
    return varn32reg::file_association_exists(".drp");
}

bool remove_file_association(const std::string& extension, const std::string& type_name)
{
    return varn32reg::remove_file_association(extension.c_str(), type_name.c_str());
}

bool check_contextmenuhandler_state(const std::string& class_id)
{
    return ::check_contextmenuhandler_state(class_id.c_str()) != 0;
}

int run_registration_tool(bool install, bool& started)
{
    const std::u16string& folder = globals().paths.program_folder;
    started = file_or_dir_exists(folder + u"varn32shextupd");
    if (!started)
        return -1;
    const int code = run_shell_extension_tool(folder, install);
    return code == shextupd_cannot_run ? -1 : code;
}

void install_quick_restore_hook(QWidget* main_window)
{
    if (hooks().install_quick_restore)
        hooks().install_quick_restore(main_window);
}

void remove_quick_restore_hook()
{
    if (hooks().remove_quick_restore)
        hooks().remove_quick_restore();
}

bool configure_quick_restore(QWidget* parent, bool& alt, bool& ctrl, bool& shift, std::u16string& key)
{
    CQuickRestoreConfigureDlgVN dialog(parent);
    dialog.m_alt = alt;
    dialog.m_ctrl = ctrl;
    dialog.m_shift = shift;
    dialog.m_key_name = key;
    if (dialog.DoModal() != CDialogVN::IDOK)
        return false;
    alt = dialog.m_alt != 0;
    ctrl = dialog.m_ctrl != 0;
    shift = dialog.m_shift != 0;
    key = dialog.m_key_name;
    return true;
}

void minimize_to_tray(QWidget* main_window)
{
    // The main window knows whether a tray exists; without one it goes to the task bar.
    if (main_window && hooks().minimize_to_tray)
        hooks().minimize_to_tray(main_window);
}

void open_create_sfx(QWidget* parent)
{
    CCreateSfxFileDlg dialog(qstring(globals().paths.sfx_stub), parent);
    dialog.DoModal();
}

void open_encrypt_folders_on_exit(QWidget* parent)
{
    if (hooks().open_encrypt_folders_on_exit)
        hooks().open_encrypt_folders_on_exit(parent);
}

void open_folder_bookmarks(QWidget* parent)
{
    if (hooks().open_folder_bookmarks)
        hooks().open_folder_bookmarks(parent);
}

} // namespace option_effects
