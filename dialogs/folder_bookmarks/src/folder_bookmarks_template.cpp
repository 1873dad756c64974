// The layout of the Folder Bookmarks dialog (template 200), in dialog units, and how its
// controls follow a change of the dialog's size.
#include <QPushButton>

#include "quenderlock/folder_bookmarks_dlg.h"
#include "quenderlock/help_link.h"
#include "varn32ctrl/dialog_template.h"
#include "varn32ctrl/image_button_vn.h"
#include "varn32ctrl/resize_ctrl.h"
#include "varn32ctrl/tree_ctrl_vn.h"
#include "varn32qt/resources.h"

// Each control is placed at a position and size in dialog units through du, and its id is how
// setup_resizing and other code find it. The client area is then set to 310 by 202 units.
void CFolderBookmarksDlg::build_template()
{
    setWindowTitle(QStringLiteral("Quenderlock - Folder Bookmarks"));
    setWindowIcon(load_icon(128));
    const dialog_units du(this);

    place(du, new CTreeCtrlVN(this), IDC_TREE, 7, 7, 220, 170);
    place(du, new QPushButton(QStringLiteral("Add &Bookmark"), this), IDC_ADD_BOOKMARK, 233, 7, 70, 14);
    place(du, new QPushButton(QStringLiteral("Re&name Bookmark"), this), IDC_RENAME, 233, 24, 70, 14);
    place(du, new CImageButtonVN(QStringLiteral("Add &Folder..."), this), IDC_ADD_FOLDER, 233, 45, 70, 14);
    place(du, new CImageButtonVN(QStringLiteral("&Remove"), this), IDC_REMOVE, 233, 62, 70, 14);
    place(du, new CImageButtonVN(QStringLiteral("Cl&ear All"), this), IDC_CLEAR_ALL, 233, 79, 70, 14);
    place(du, new CImageButtonVN(QStringLiteral("&Close"), this), IDC_CLOSE, 233, 100, 70, 14);
    place(du, new QPushButton(QStringLiteral("Run &Now!"), this), IDC_RUN_NOW, 7, 182, 60, 14);
    place(du, new QPushButton(QStringLiteral("E&xpand All"), this), IDC_EXPAND_ALL, 233, 146, 70, 14);
    place(du, new QPushButton(QStringLiteral("C&ollapse All"), this), IDC_COLLAPSE_ALL, 233, 163, 70, 14);
    place(du, new help_link(QStringLiteral("Learn More"), help_topic, this), IDC_LEARN_MORE, 253, 185, 50, 9);

    // Enter never presses a button here.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // Both flags are cleared because an auto-default button becomes the default while it has
        // focus.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    set_client_size(du.size(310, 202));
}

void CFolderBookmarksDlg::setup_resizing()
{
    // Without a resize control the layout stays fixed and nothing is registered.
    CResizeCtrl* resize = resize_ctrl();
    if (!resize)
        return;
    // Shares in hundredths: left, top, width, height.
    resize->Add(IDC_TREE, 0, 0, 100, 100);
    // The right-hand buttons move by the full width gained and keep their size. For example, a
    // window 40 pixels wider moves them 40 to the right while the tree grows by 40.
    for (int id : {int(IDC_ADD_BOOKMARK), int(IDC_RENAME), int(IDC_ADD_FOLDER), int(IDC_REMOVE), int(IDC_CLEAR_ALL),
                   int(IDC_CLOSE)})
        resize->Add(id, 100, 0, 0, 0);
    // Run Now follows only the bottom edge.
    resize->Add(IDC_RUN_NOW, 0, 100, 0, 0);
    // These follow both the right and the bottom edge, keeping the lower right corner.
    for (int id : {int(IDC_EXPAND_ALL), int(IDC_COLLAPSE_ALL), int(IDC_LEARN_MORE)})
        resize->Add(id, 100, 100, 0, 0);
    resize->SetGripEnabled(true);
}
