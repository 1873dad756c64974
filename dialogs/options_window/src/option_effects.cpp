// What this build can do for each system switch of the Options window. The switches whose
// owners are not part of it report that, and the window shows the real state.
#include "quenderlock/option_effects.h"

#include <QWidget>

#include "varn32qt/message_boxes.h"

namespace {

const QString not_available = QStringLiteral("This feature is not available in this version of Quenderlock.");

void say_not_available(QWidget* parent)
{
    msgbox(parent, not_available, QString(), mb::ok | mb::icon_information);
}

} // namespace

namespace option_effects {

bool start_at_logon_enabled()
{
    return false;
}

bool set_start_at_logon(bool, QString& error)
{
    error = not_available;
    return start_at_logon_enabled();
}

bool pagefile_clearing_enabled()
{
    return false;
}

bool set_pagefile_clearing(bool, QString& error)
{
    error = not_available;
    return pagefile_clearing_enabled();
}

bool file_association_exists()
{
    return false;
}

bool setup_file_association(const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&)
{
    return false;
}

bool remove_file_association(const std::string&, const std::string&)
{
    return false;
}

bool check_contextmenuhandler_state(const std::string&)
{
    return false;
}

int run_registration_tool(bool, bool& started)
{
    started = false;
    return -1;
}

void install_quick_restore_hook(QWidget*) {}

void remove_quick_restore_hook() {}

bool configure_quick_restore(QWidget* parent, bool&, bool&, bool&, std::u16string&)
{
    say_not_available(parent);
    return false;
}

void minimize_to_tray(QWidget* main_window)
{
    // Without a tray the window goes to the task bar.
    if (main_window)
        main_window->showMinimized();
}

void open_create_sfx(QWidget* parent)
{
    say_not_available(parent);
}

void open_encrypt_folders_on_exit(QWidget* parent)
{
    say_not_available(parent);
}

void open_folder_bookmarks(QWidget* parent)
{
    say_not_available(parent);
}

} // namespace option_effects
