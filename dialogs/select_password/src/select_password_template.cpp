// The layout of the Select Password dialog (template 129), in dialog units. The upper part,
// inside frame 1031, is what the collapsed dialog shows; the output folder part lies below it.
// The line naming the options that change files sits above the buttons.
#include <QCheckBox>
#include <QMouseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "quenderlock/select_password_dlg.h"
#include "varn32ctrl/image_button_vn.h"
#include "varn32ctrl/progress_ctrl_vn.h"
#include "varn32ctrl/static_balloon_vn.h"
#include "varn32ctrl/static_color_vn.h"
#include "varn32ctrl/tree_combobox_folder_vn.h"
#include "varn32qt/resources.h"

namespace {

QLineEdit* masked_edit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    // Nothing typed here may leave through the clipboard or a drag.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setDragEnabled(false);
    return edit;
}

// The line that names the options which change files; a click opens the options menu.
class options_summary : public QLabel {
public:
    options_summary(std::function<void()> on_click, QWidget* parent) : QLabel(parent), on_click_(std::move(on_click))
    {
        setCursor(Qt::PointingHandCursor);
        setTextFormat(Qt::PlainText);
        setForegroundRole(QPalette::Link);   // drawn as what it is: a way to the options
        setToolTip(QStringLiteral("Click to change these options"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && isEnabled())
            on_click_();
        QLabel::mouseReleaseEvent(e);
    }

private:
    std::function<void()> on_click_;
};

QLabel* label(const QString& text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

} // namespace

void CSelectPasswordDlg::build_template()
{
    setWindowTitle(QStringLiteral("Quenderlock - Select Password"));
    setWindowIcon(load_icon(128));
    const dialog_units du(this);

    auto* frame = place(du, new QFrame(this), IDC_FRAME, 0, 0, 262, 166);
    frame->setFrameShape(QFrame::NoFrame);

    // Password, re-typed password, hint, algorithm and strength.
    place(du, new QGroupBox(this), 0, 7, 4, 248, 82);
    auto* password = place(du, masked_edit(this), IDC_PASSWORD, 84, 15, 145, 13);
    auto* retype = place(du, masked_edit(this), IDC_RETYPE, 84, 31, 145, 13);
    auto* hint = place(du, new QLineEdit(this), IDC_HINT, 84, 47, 145, 13);
    hint->setMaxLength(hint_max_length);
    place(du, new CStaticBalloonVN(QStringLiteral("&Password:"), this), IDC_PASSWORD_LABEL, 14, 17, 68, 9)
        ->setBuddy(password);
    place(du, label(QStringLiteral("Re-t&ype Password:"), this, retype), IDC_RETYPE_LABEL, 14, 33, 68, 9);
    place(du, new CStaticBalloonVN(QStringLiteral("Pass&word Hint:"), this), IDC_HINT_LABEL, 14, 49, 68, 9)
        ->setBuddy(hint);
    place(du, label(QStringLiteral("(opt.)"), this), 0, 232, 49, 20, 9);
    auto* source = place(du, new CImageButtonVN(this), IDC_PASSWORD_SOURCE, 232, 15, 18, 13);
    source->setToolTip(QStringLiteral("Password sources"));

    auto* algorithm = place(du, new QComboBox(this), IDC_ALGORITHM, 14, 65, 64, 14);
    algorithm->addItems({QStringLiteral("AES"), QStringLiteral("Twofish"), QStringLiteral("CAST-256"),
                         QStringLiteral("Serpent")});
    algorithm->setToolTip(QStringLiteral("Algorithm"));
    place(du, new CProgressCtrlVN(this), IDC_STRENGTH, 84, 66, 145, 12);

    // Which files are taken.
    place(du, new QGroupBox(this), 0, 7, 89, 248, 44);
    auto* filter = place(du, new QComboBox(this), IDC_FILTER, 14, 100, 112, 14);
    filter->addItems({QStringLiteral("All Files"), QStringLiteral("Encrypted Files Only"),
                      QStringLiteral("Non-Encrypted Files Only")});
    place(du, new QCheckBox(QStringLiteral("Recurse into &Sub-folders"), this), IDC_RECURSE, 134, 102, 116, 10);
    place(du, new CStaticColorVN(QStringLiteral("Total Objects"), this), IDC_TOTALS_LABEL, 14, 119, 66, 9);
    place(du, new CStaticColorVN(this), IDC_TOTALS, 84, 119, 160, 9);

    // What encrypting does to the files, in one line.
    place(du, new options_summary([this] { show_options_menu(); }, this), IDC_FILE_OPTIONS, 9, 136, 244, 9);

    // Buttons.
    place(du, new CImageButtonVN(QStringLiteral("Optio&ns"), this), IDC_OPTIONS, 7, 149, 58, 14);
    place(du, new QPushButton(this), IDC_EXPAND, 69, 149, 50, 14);
    place(du, new CImageButtonVN(QStringLiteral("&OK"), this), IDOK, 143, 149, 54, 14);
    place(du, new CImageButtonVN(QStringLiteral("&Cancel"), this), IDCANCEL, 201, 149, 54, 14);

    // The output folder (expanded part).
    place(du, new QGroupBox(QStringLiteral("Output Folder"), this), 0, 7, 168, 248, 44);
    place(du, new QRadioButton(QStringLiteral("Same as &Input Folder"), this), IDC_OUTPUT_SAME, 14, 180, 110, 10);
    place(du, new QRadioButton(QStringLiteral("Set Other Outp&ut Folder"), this), IDC_OUTPUT_OTHER, 128, 180, 118, 10);
    place(du, new CTreeComboboxFolderVN(this), IDC_OUTPUT_FOLDER, 14, 194, 172, 14);
    place(du, new CImageButtonVN(QStringLiteral("S&elect..."), this), IDC_OUTPUT_SELECT, 190, 194, 58, 14);

    // Keyboard order: the three fields first, then the source button and the rest.
    setTabOrder(password, retype);
    setTabOrder(retype, hint);
    setTabOrder(hint, source);
    setTabOrder(source, algorithm);
    setTabOrder(algorithm, filter);

    for (QGroupBox* group : findChildren<QGroupBox*>())
        group->lower();
    frame->lower();
    set_client_size(du.size(262, 218));
}
