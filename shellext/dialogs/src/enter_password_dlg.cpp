/*
 * Asks for a password in a masked field whose More button opens the password_sources menu, and
 * those sources handle their commands first. OK copies the field's UTF-16 units into a SafeBuffer
 * that stays with this object after the window closes. The field and its text copy are cleared
 * before the dialog ends.
 */
#include "shelldlg/enter_password_dlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "quenderlock/password_sources.h"
#include "varn32qt/message_boxes.h"

namespace {
constexpr uint32_t password_buffer_size = 4096;
}

CEnterPasswordDlg::CEnterPasswordDlg(QWidget* parent) : CDialogVN(IDD, parent)
{
    setWindowTitle(QStringLiteral("Quenderlock - Enter Password"));
    const dialog_units du(this);
    auto* field = place(du, new QLineEdit(this), IDC_PASSWORD, 7, 7, 250, 14);
    field->setEchoMode(QLineEdit::Password);
    // The field cannot hold more units than OnOK copies.
    field->setMaxLength(max_password_units);
    auto* more = place(du, new QPushButton(QStringLiteral("&More..."), this), IDC_MORE, 7, 26, 50, 14);
    // Without this, Enter in the field could press More instead of OK.
    more->setAutoDefault(false);
    auto* ok = place(du, new QPushButton(QStringLiteral("&OK"), this), IDOK, 151, 26, 50, 14);
    ok->setDefault(true);
    place(du, new QPushButton(QStringLiteral("C&ancel"), this), IDCANCEL, 207, 26, 50, 14)->setAutoDefault(false);
    set_client_size(du.size(264, 47));

    // A failed allocation shows up later as a null data() that OnOK checks.
    password_.Allocate(password_buffer_size, SafeBuffer::automatic);
    sources_ = std::make_unique<password_sources>(this, field, nullptr, password_sources::feedback::message_boxes);
    sources_->set_drive_dialog_title(QStringLiteral("Quenderlock - Select Drive"));
    connect(more, &QPushButton::clicked, this, [this, more] { sources_->show_menu(more); });
}

CEnterPasswordDlg::~CEnterPasswordDlg() = default;

QLineEdit* CEnterPasswordDlg::edit() const
{
    return control<QLineEdit>(IDC_PASSWORD);
}

void CEnterPasswordDlg::set_drive_source(const drive_source* source)
{
    sources_->set_drive_source(source);
}

bool CEnterPasswordDlg::OnInitDialog()
{
    CDialogVN::OnInitDialog();
    edit()->setFocus();
    return true;
}

bool CEnterPasswordDlg::OnCommand(int command)
{
    // Menu commands go to the password sources first, and only commands they do not handle reach
    // the base dialog.
    return sources_->run(command) || CDialogVN::OnCommand(command);
}

void CEnterPasswordDlg::OnOK()
{
    QString text = edit()->text();
    if (text.isEmpty()) {
        msgbox(this, QStringLiteral("Please enter a password"), QString(), mb::ok);
        return;
    }
    // Zeroing first leaves a zero unit after the copied text, and CViewFilenameDlg::begin_files
    // counts units up to that zero.
    password_.Zero();
    if (password_.data()) {
        const std::size_t units = std::min<std::size_t>(std::size_t(text.size()), max_password_units);
        // Copies two bytes per UTF-16 unit in the string's native order. Example: "abc" copies 6
        // bytes.
        std::copy_n(reinterpret_cast<const uint8_t*>(text.utf16()), units * 2, password_.data());
    }
    // The field's own copy goes with the window; this one is overwritten now.
    text.fill(QChar(u'\0'));
    edit()->clear();
    // This is checked after the field has been cleared, so a failed allocation still leaves no
    // password in the window; the dialog stays open.
    if (!password_.data()) {
        msgbox(this, QStringLiteral("Not enough secure memory"), QString(), mb::ok | mb::icon_error);
        return;
    }
    CDialogVN::OnOK();
}
