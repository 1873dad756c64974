#include "quenderlock/options_menu.h"

#include <QMenu>

#include "quenderlock/create_sfx_file_dlg.h"
#include "quenderlock/globals_singleton.h"
#include "varn32qt/qt_strings.h"

void show_options_menu(QWidget* window, const QPoint& global_pos)
{
    QMenu menu(window);
    QAction* create_sfx = menu.addAction(QStringLiteral("&Create SFX"));
    if (menu.exec(global_pos) != create_sfx)
        return;
    globals_singleton& g = globals();
    // The window counts as the Options window while it is open: nothing else opens over it.
    g.options_window_open = true;
    CCreateSfxFileDlg dialog(to_qstring(g.paths.sfx_stub), window);
    dialog.DoModal();
    g.options_window_open = false;
}
