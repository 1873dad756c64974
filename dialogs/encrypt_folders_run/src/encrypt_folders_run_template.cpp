// The layout of "Quenderlock - Encrypt Folders": the folder list, the counters and the buttons
// in the collapsed part, the error list below it.
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "quenderlock/encrypt_folders_run_dlg.h"
#include "varn32ctrl/auto_static_vn.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "varn32ctrl/static_color_vn.h"

void CEncryptFoldersRunDlg::build_template()
{
    setWindowTitle(QStringLiteral("Quenderlock - Encrypt Folders"));
    // Every place call takes x, y, width and height in these dialog units, converted for this
    // window.
    const dialog_units du(this);

    auto* frame = place(du, new QFrame(this), IDC_FRAME, 0, 0, 290, 140);
    frame->setFrameShape(QFrame::NoFrame);

    place(du, new CListCtrlVN(this), IDC_FOLDERS, 7, 7, 276, 70);
    // This label has id 0 and is never looked up by control().
    place(du, new QLabel(QStringLiteral("Encrypted Objects:"), this), 0, 7, 82, 66, 8);
    place(du, new QLabel(this), IDC_ENCRYPTED, 75, 82, 50, 8);
    place(du, new CStaticColorVN(QStringLiteral("Errors"), this), IDC_ERRORS_CAPTION, 130, 82, 26, 8);
    place(du, new CStaticColorVN(this), IDC_ERROR_COUNT, 158, 82, 50, 8);
    auto* elapsed = place(du, new QLabel(this), IDC_ELAPSED, 233, 82, 50, 8);
    elapsed->setAlignment(Qt::AlignCenter);
    place(du, new CStaticColorVN(QStringLiteral("No errors."), this), IDC_ERROR_SUMMARY, 7, 94, 276, 8);
    place(du, new CAutoStaticVN(this), IDC_CURRENT, 7, 106, 276, 8);

    auto* log = place(du, new QPushButton(QStringLiteral("&Log"), this), IDC_EXPAND, 7, 120, 50, 14);
    // With auto-default off on the other buttons, Enter goes only to the action button, which is
    // the default.
    log->setAutoDefault(false);
    auto* restart = place(du, new QPushButton(QStringLiteral("&Restart"), this), IDC_RESTART, 121, 120, 50, 14);
    restart->setAutoDefault(false);
    // Restart and Cancel stay hidden until finish shows those that fit the end action.
    restart->hide();
    auto* cancel = place(du, new QPushButton(QStringLiteral("C&ancel"), this), IDC_CANCEL_ACTION, 177, 120, 50, 14);
    cancel->setAutoDefault(false);
    cancel->hide();
    auto* action = place(du, new QPushButton(QStringLiteral("&Stop"), this), IDC_ACTION, 233, 120, 50, 14);
    action->setDefault(true);

    // The expanded part: one row per file that failed.
    place(du, new CListCtrlVN(this), IDC_ERRORS, 7, 144, 276, 82);

    // Lowered so the frame, which marks the collapsed part (0 to 140 units high), stays behind the
    // controls it encloses.
    frame->lower();
    // The full client area is 232 units high, so it holds the error list placed from 144 to 226
    // below the frame.
    set_client_size(du.size(290, 232));
}
