// The system side of the Options window's switches, each through the part of the program that
// owns it: the desktop's autostart entry, the swap-wiping unit and the file type (platform
// registry), the file-manager actions (the registration tool) and Create SFX.
#include "quenderlock/option_effects.h"

#include <QWidget>

#include "program/helper_programs.h"
#include "program/swap_switch.h"
#include "quenderlock/create_sfx_file_dlg.h"
#include "varn32/files.h"
#include "varn32/strings.h"
#include "varn32reg/autostart.h"
#include "varn32reg/file_association.h"
#include "varn32reg/swap_wipe_unit.h"
#include "varn32shext/contextmenu_state.h"

namespace {

// One root for the swap-unit calls, kept in a function-local static so it exists before any caller
// stores one; set_system_root replaces it, and both pagefile functions read whatever was stored
// last.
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

bool start_at_logon_enabled()
{
    return varn32reg::is_run_at_logon();
}

// Returns the state re-read after the attempt, not the one requested, so on failure the caller's
// box falls back to the real setting while error carries the message.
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

// Same pattern as set_start_at_logon: the reason from switch_swap_clearing becomes the user's
// message, and the result is the re-read state.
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

// folder is joined to the tool's name without a separator, so it must end with one. Returns -1
// both when the tool is absent (started false) and when it cannot run; otherwise the tool's own
// exit code.
int run_registration_tool(const std::u16string& folder, bool install, bool& started)
{
    started = file_or_dir_exists(folder + u"varn32shextupd");
    if (!started)
        return -1;
    const int code = run_shell_extension_tool(folder, install);
    return code == shextupd_cannot_run ? -1 : code;
}

void open_create_sfx(QWidget* parent, const std::u16string& sfx_stub)
{
    CCreateSfxFileDlg dialog(qstring(sfx_stub), parent);
    dialog.DoModal();
}

} // namespace option_effects
