#include "varn32shext/shell_extension_switch.h"

#include "shquenderlock/exports.h"
#include "varn32qt/message_boxes.h"
#include "varn32shext/contextmenu_state.h"

bool switch_shell_extension(QWidget* owner, const std::u16string& program_folder, bool on)
{
    // Only -1 is reported: a refusal (0) shows in the state the caller reads back.
    if (run_shell_extension_tool(program_folder, on) == shextupd_cannot_run)
        msgbox(owner, QStringLiteral("Unable to change state. Please reinstall."), QString(), mb::ok | mb::icon_error);
    return check_contextmenuhandler_state(quenderlock_shellext_clsid) != 0;
}
