/*
 * Shows a balloon tip pointing at a control, its texts loaded by resource number.
 */
#include "program/balloon_message.h"

#include <QString>

#include "varn32ctrl/balloon_help_vn.h"
#include "varn32qt/resources.h"

void show_balloon_message(QWidget* control, int text_id, int title_id)
{
    if (!control)
        return;
    // Zero means no title.
    const QString title = title_id ? load_string(title_id) : QString();
    CBalloonHelpVN::LaunchAtControl(control, title, load_string(text_id));
}
