// The layout of the Encrypt Folders on Exit dialog (template 181), in dialog units, and how its
// controls follow a change of the dialog's size.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "quenderlock/encrypt_folders_on_exit_dlg.h"
#include "quenderlock/help_link.h"
#include "varn32ctrl/dialog_template.h"
#include "varn32ctrl/image_button_vn.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "varn32ctrl/progress_ctrl_vn.h"
#include "varn32ctrl/resize_ctrl.h"
#include "varn32ctrl/static_balloon_vn.h"
#include "varn32qt/resources.h"

namespace {

// Used for both the password and the retype edits.
QLineEdit* masked_edit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    // Nothing typed here may leave through the clipboard or a drag.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setDragEnabled(false);
    return edit;
}

} // namespace

// Positions and sizes are in dialog units, turned into pixels by du. The ids given to place are
// the ones control<> later looks up.
void CEncryptFoldersOnExitDlg::build_template()
{
    setWindowTitle(QStringLiteral("Quenderlock - Encrypt Folders on Exit"));
    setWindowIcon(load_icon(128));
    const dialog_units du(this);

    place(du, new CListCtrlVN(this), IDC_FOLDERS, 7, 7, 282, 110);
    place(du, new CImageButtonVN(QStringLiteral("Add &Folder..."), this), IDC_ADD_FOLDER, 295, 7, 62, 14);
    place(du, new CImageButtonVN(QStringLiteral("&Remove"), this), IDC_REMOVE, 295, 24, 62, 14);
    place(du, new CImageButtonVN(QStringLiteral("Cl&ear All"), this), IDC_CLEAR_ALL, 295, 41, 62, 14);
    place(du, new CImageButtonVN(QStringLiteral("&Close"), this), IDC_CLOSE, 295, 103, 62, 14);

    place(du, new QGroupBox(this), IDC_FIELDS_GROUP, 7, 121, 350, 116);
    auto* password = place(du, masked_edit(this), IDC_PASSWORD, 84, 132, 100, 13);
    auto* retype = place(du, masked_edit(this), IDC_RETYPE, 84, 148, 100, 13);
    auto* hint = place(du, new QLineEdit(this), IDC_HINT, 84, 164, 100, 13);
    // Matches the cut that apply makes with left(hint_max_length).
    hint->setMaxLength(hint_max_length);
    place(du, new CStaticBalloonVN(QStringLiteral("&Password:"), this), IDC_PASSWORD_LABEL, 14, 134, 68, 9)
        ->setBuddy(password);
    auto* retype_label = place(du, new QLabel(QStringLiteral("Re-t&ype Password:"), this), IDC_RETYPE_LABEL, 14, 150, 68, 9);
    retype_label->setBuddy(retype);
    place(du, new CStaticBalloonVN(QStringLiteral("Password &Hint:"), this), IDC_HINT_LABEL, 14, 166, 68, 9)
        ->setBuddy(hint);
    auto* source = place(du, new CImageButtonVN(this), IDC_PASSWORD_SOURCE, 187, 132, 18, 13);
    source->setToolTip(QStringLiteral("Password sources"));

    auto* algorithm = place(du, new QComboBox(this), IDC_ALGORITHM, 84, 180, 64, 14);
    // The item order defines the algorithm index that is stored in each entry and that indexes
    // algorithm_names.
    algorithm->addItems({QStringLiteral("AES"), QStringLiteral("Twofish"), QStringLiteral("CAST-256"),
                         QStringLiteral("Serpent")});
    place(du, new QLabel(QStringLiteral("Al&gorithm:"), this), IDC_ALGORITHM_LABEL, 14, 182, 68, 9)->setBuddy(algorithm);

    place(du, new CProgressCtrlVN(this), IDC_STRENGTH, 212, 133, 100, 12);
    place(du, new QCheckBox(QStringLiteral("Rec&urse into Sub-Folders"), this), IDC_RECURSE, 212, 150, 140, 10);
    place(du, new QCheckBox(QStringLiteral("Obfuscate Encrypted File&names"), this), IDC_OBFUSCATE, 212, 162, 140, 10);
    place(du, new QCheckBox(QStringLiteral("&Overwrite Any Already Existing Files"), this), IDC_OVERWRITE, 212, 174,
          140, 10);
    place(du, new QCheckBox(QStringLiteral("Run on E&xit"), this), IDC_RUN_ON_EXIT, 212, 186, 140, 10);
    place(du, new QCheckBox(QStringLiteral("Run on &Logoff"), this), IDC_RUN_ON_LOGOFF, 212, 198, 140, 10);
    place(du, new QCheckBox(QStringLiteral("Run on Restart/&Shutdown"), this), IDC_RUN_ON_SHUTDOWN, 212, 210, 140, 10);
    place(du, new QPushButton(QStringLiteral("&Apply"), this), IDC_APPLY, 300, 220, 50, 14);
    place(du, new help_link(QStringLiteral("Learn More"), help_topic, this), IDC_LEARN_MORE, 14, 224, 50, 9);
    // What sees a log off and a shutdown in this session: up to two short lines under the
    // fields, clear of the run boxes, "Learn More" and Apply however the dialog is sized.
    place(du, new QLabel(this), IDC_END_COVERAGE, 14, 198, 190, 20)->setWordWrap(true);

    // Tab order runs from the password through the retype and the hint to the algorithm.
    setTabOrder(password, retype);
    setTabOrder(retype, hint);
    setTabOrder(hint, algorithm);
    // Lowering keeps the group box behind the controls it frames, so it cannot cover them or take
    // their clicks.
    for (QGroupBox* group : findChildren<QGroupBox*>())
        group->lower();
    // 364 by 244 dialog units, which encloses the group box's right edge at 357 and its bottom at
    // 237.
    set_client_size(du.size(364, 244));
}

// Does nothing when there is no resize control. The shares are hundredths of the dialog's change
// in size.
void CEncryptFoldersOnExitDlg::setup_resizing()
{
    CResizeCtrl* resize = resize_ctrl();
    if (!resize)
        return;
    // Shares in hundredths: left, top, width, height.
    resize->Add(IDC_FOLDERS, 0, 0, 100, 100);
    // The side buttons follow the right edge and keep their size.
    for (int id : {int(IDC_ADD_FOLDER), int(IDC_REMOVE), int(IDC_CLEAR_ALL), int(IDC_CLOSE)})
        resize->Add(id, 100, 0, 0, 0);
    // The group moves down by the whole height change and widens by 70 of the width change; for
    // example, 100 px wider and 40 px taller moves it 40 down and makes it 70 wider.
    resize->Add(IDC_FIELDS_GROUP, 0, 100, 70, 0);
    for (int id : {int(IDC_PASSWORD_LABEL), int(IDC_RETYPE_LABEL), int(IDC_HINT_LABEL), int(IDC_ALGORITHM_LABEL)})
        resize->Add(id, 0, 100, 0, 0);
    // The edits and the combo box take half of the width change.
    for (int id : {int(IDC_PASSWORD), int(IDC_RETYPE), int(IDC_HINT), int(IDC_ALGORITHM)})
        resize->Add(id, 0, 100, 50, 0);
    // These controls move right by half the width change, the same amount the edits grow, so they
    // stay clear of them.
    for (int id : {int(IDC_PASSWORD_SOURCE), int(IDC_STRENGTH), int(IDC_RECURSE), int(IDC_OBFUSCATE), int(IDC_OVERWRITE),
                   int(IDC_RUN_ON_EXIT), int(IDC_RUN_ON_LOGOFF), int(IDC_RUN_ON_SHUTDOWN), int(IDC_APPLY)})
        resize->Add(id, 50, 100, 0, 0);
    // Learn More moves right by 70 of the width change, in step with the group box's widening.
    resize->Add(IDC_LEARN_MORE, 70, 100, 0, 0);
    // The coverage line widens like the edits, so it keeps the same distance to the run boxes that
    // move with them.
    resize->Add(IDC_END_COVERAGE, 0, 100, 50, 0);
    resize->SetGripEnabled(true);
}
