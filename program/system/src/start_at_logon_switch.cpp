/*
 * Keeps the start-at-logon option in line with the user's autostart entry.
 */
#include "program/helper_programs.h"
#include "program/globals_singleton.h"
#include "program/system_switches.h"
#include "varn32qt/message_boxes.h"
#include "varn32reg/autostart.h"

void start_at_logon_switch(bool read, QWidget* parent)
{
    quenderlock::_program_options& options = globals().options;
    // A failed write shows a warning. Either way, the option ends up as the state read back from
    // the system.
    if (!read && !varn32reg::set_run_at_logon(options.start_at_logon, program_file_path()))
        msgbox(parent, QStringLiteral("Unable to set 'Start program at logon'. You may not have permission to do so."),
               QString(), mb::ok | mb::icon_warning);
    options.start_at_logon = varn32reg::is_run_at_logon();
}
