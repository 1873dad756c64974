/*
 * Fills the dialog's password field, and the re-type field when there is one, from a source the
 * user picks: typing, a drive serial, a file's MD5, a random password or the clipboard. The owning
 * dialog passes each menu command to run, which returns false for anything it does not handle, so
 * the caller can try other handlers. A null re-type field marks a one-field dialog: the random
 * password creator is removed from its menu and refused by run. Temporary copies of secret text
 * are overwritten after use, and feedback_ decides whether results are reported by balloon.
 */
#include "quenderlock/password_sources.h"

#include <QLineEdit>
#include <QMenu>
#include <memory>
#include <QWidget>
#include <algorithm>

#include "program/balloon_message.h"
#include "varn32/md5.h"
#include "varn32cipher/safe_buffer.h"
#include "varn32ctrl/menu_helpers.h"
#include "varn32ctrl/random_password_creator_dlg_vn.h"
#include "varn32ctrl/select_drive_dlg_vn.h"
#include "varn32qt/clipboard.h"
#include "varn32qt/file_dialogs.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/resources.h"

namespace {

// Resource string ids, passed to show_balloon_message as the balloon's text and title.
enum : int {
    IDS_MD5_SET = 4002,
    IDS_MD5_FAILED = 4003,
    IDS_SERIAL_SET = 4004,
    IDS_SERIAL_FAILED = 4005,
    IDS_CLIPBOARD_EMPTY = 4006,
    IDS_TITLE_ERROR = 5000,
    IDS_TITLE_NEW_PASSWORD = 5003,
};

// Overwrites the characters a temporary text held.
void wipe(std::u16string& text)
{
    // The text is zeroed in place before clear, because clear only sets the length to zero and
    // leaves the old characters in the buffer.
    std::fill(text.begin(), text.end(), u'\0');
    text.clear();
}

void wipe(QString& text)
{
    // The characters are zeroed and the length is kept, then the string is emptied.
    text.fill(QChar(u'\0'));
    text.clear();
}

} // namespace

// Only pointers are stored here and nothing is owned. A null retype means the dialog has a single
// field.
password_sources::password_sources(QWidget* dialog, QLineEdit* password, QLineEdit* retype, feedback style)
    : dialog_(dialog), password_(password), retype_(retype), feedback_(style)
{
}

// A two-field dialog hands its whole menu to pop_submenu. A one-field dialog gets a loaded copy
// that is edited before it is shown.
void password_sources::show_menu(QWidget* button)
{
    if (retype_) {
        pop_submenu(dialog_, button, menu_id, ID_TYPE_PASSWORD);
        return;
    }
    // One field: no random password creator, and one field to clear.
    std::unique_ptr<QMenu> menu(load_menu_popup(menu_id, 0, nullptr));
    if (!menu || !button)
        return;
    if (QAction* creator = find_menu_command(menu.get(), ID_RANDOM_PASSWORD))
        menu->removeAction(creator);
    if (QAction* clear = find_menu_command(menu.get(), ID_CLEAR_PASSWORD))
        clear->setText(QStringLiteral("Clear password field"));
    if (QAction* preferred = find_menu_command(menu.get(), ID_TYPE_PASSWORD))
        menu->setDefaultAction(preferred);
    // The popup opens at the button's lower-left corner, mapped to screen coordinates.
    track_popup_menu(menu.get(), button->mapToGlobal(QPoint(0, button->height())), dialog_);
}

void password_sources::balloon(int text_id, int title_id) const
{
    // Only the balloon style reports anything here; every other style stays silent.
    if (feedback_ == feedback::balloons)
        show_balloon_message(password_, text_id, title_id);
}

bool password_sources::run(int command)
{
    // A null password field refuses every command. The random creator is also refused for a
    // one-field dialog, which matches its removal from the menu in show_menu.
    if (!password_ || (command == ID_RANDOM_PASSWORD && !retype_))
        return false;
    switch (command) {
    case ID_TYPE_PASSWORD: type_password(); return true;
    case ID_DRIVE_SERIAL: use_drive_serial(); return true;
    case ID_FILE_MD5: use_file_md5(); return true;
    case ID_RANDOM_PASSWORD: use_random_password(); return true;
    case ID_CLIPBOARD: use_clipboard(); return true;
    case ID_CLEAR_PASSWORD: clear_fields(); return true;
    // Returning false lets the caller pass the command to its other handlers.
    default: return false;
    }
}

// Both fields are emptied and focus goes back to the password, so the user can type again at once.
void password_sources::clear_fields()
{
    password_->clear();
    if (retype_)
        retype_->clear();
    password_->setFocus();
}

// The same text goes into both fields, so a later check that the two fields match passes.
void password_sources::set_both(const QString& text)
{
    password_->setText(text);
    if (retype_)
        retype_->setText(text);
}

void password_sources::type_password()
{
    password_->setFocus();
    password_->selectAll();
}

void password_sources::use_drive_serial()
{
    // The drive dialog gets drive_source_. Its title is replaced only when a custom title has been
    // set.
    CSelectDriveDlgVN dialog(dialog_, drive_source_);
    if (!drive_dialog_title_.isEmpty())
        dialog.setWindowTitle(drive_dialog_title_);
    if (dialog.DoModal() != CDialogVN::IDOK)
        return;
    // info is value-initialized, and it is wiped on both paths, so no serial text stays on the
    // stack whatever the call returned.
    CSelectDriveDlgVN::drive_info info{};
    if (dialog.get_selected_drive_info(&info)) {
        set_both(QString::fromUtf16(info.serial_text));
        secure_wipe(&info, sizeof info);
        balloon(IDS_SERIAL_SET, IDS_TITLE_NEW_PASSWORD);
    } else {
        secure_wipe(&info, sizeof info);
        balloon(IDS_SERIAL_FAILED, IDS_TITLE_ERROR);
    }
}

void password_sources::use_file_md5()
{
    string_list chosen;
    if (!browse_open_filename(dialog_, QStringLiteral("Select a file"),
                              {{QStringLiteral("All File Types"), QStringLiteral("*.*")}}, 0, chosen, true))
        return;
    std::u16string hash;
    // On success, only the first chosen path is hashed.
    if (get_file_md5(*chosen.front(), hash)) {
        QString text = to_qstring(hash);
        set_both(text);
        wipe(text);
        balloon(IDS_MD5_SET, IDS_TITLE_NEW_PASSWORD);
    } else {
        balloon(IDS_MD5_FAILED, IDS_TITLE_ERROR);
    }
    // hash is wiped on both the success and the failure path.
    wipe(hash);
}

void password_sources::use_random_password()
{
    CRandomPasswordCreatorDlgVN creator(dialog_);
    if (creator.DoModal() != CDialogVN::IDOK)
        return;
    // The local copy is wiped once both fields hold the created password.
    QString created = creator.resulting_password();
    set_both(created);
    wipe(created);
}

void password_sources::use_clipboard()
{
    QString text = get_text_from_clipboard();
    // An empty clipboard gives a balloon with no title in the balloon style, and a message box in
    // any other style.
    if (text.isEmpty()) {
        if (feedback_ == feedback::balloons)
            show_balloon_message(password_, IDS_CLIPBOARD_EMPTY, 0);
        else
            msgbox(dialog_, QStringLiteral("No clipboard data available"), QString(), mb::ok);
        return;
    }
    set_both(text);
    wipe(text);
    // The clipboard still holds the password after the copy, so the user is asked whether to clear
    // it.
    if (msgbox(dialog_, QStringLiteral("Copied from the clipboard. Clear the clipboard now?"), QString(),
               mb::yes_no | mb::icon_question) == mb::id_yes)
        clear_clipboard();
}
