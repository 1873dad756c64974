#include "program/helper_programs.h"
#include "program/globals_singleton.h"
#include "program/system_switches.h"
#include "varn32qt/message_boxes.h"
#include "varn32reg/swap_wipe_unit.h"

void clear_page_file_switch(bool read, QWidget* parent)
{
    quenderlock::_program_options& options = globals().options;
    if (!read && options.is_admin &&
        !varn32reg::set_clear_swap_at_shutdown(options.pagefile_cleared, swap_wipe_helper_path()))
        msgbox(parent,
               QStringLiteral("Unable to set 'Clear system page file at computer shutdown'. You may not have "
                              "permission to do so."),
               QString(), mb::ok | mb::icon_warning);
    options.pagefile_cleared = varn32reg::is_clear_swap_at_shutdown();
}

void read_system_switches()
{
    start_at_logon_switch(true);
    clear_page_file_switch(true);
}
