/*
 * Keeps the swap-clearing option in line with the system, switching the system first when asked to
 * write and the user is an administrator.
 */
#include "program/swap_switch.h"
#include "program/globals_singleton.h"
#include "program/system_switches.h"
#include "varn32qt/message_boxes.h"
#include "varn32reg/swap_wipe_unit.h"

void clear_page_file_switch(bool read, QWidget* parent)
{
    quenderlock::_program_options& options = globals().options;
    std::string why;
    // The empty root means this machine. Whether the write fails or is skipped, the option is then
    // set to the state read back from the system.
    if (!read && options.is_admin && !switch_swap_clearing(options.pagefile_cleared, std::string(), why))
        msgbox(parent, swap_switch_failure(why), QString(), mb::ok | mb::icon_warning);
    options.pagefile_cleared = varn32reg::is_clear_swap_at_shutdown();
}

void read_system_switches()
{
    start_at_logon_switch(true);
    clear_page_file_switch(true);
}
