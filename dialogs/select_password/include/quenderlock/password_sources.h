#pragma once

#include <QPointer>
#include <QString>

class QLineEdit;
class QWidget;
class drive_source;

// The password-source menu (menu 157) and its six commands, acting on a dialog's Password and
// Re-type Password fields: type, drive serial, file MD5, random password creator, clipboard,
// clear. The Select Password dialog and the Encrypt Folders on Exit dialog share it; the file
// manager's Enter Password dialog uses it with one field (no re-type field, no random password
// creator) and plain message boxes instead of balloons.
class password_sources {
public:
    enum command : int {
        ID_CLEAR_PASSWORD = 32780,
        ID_TYPE_PASSWORD = 32779,
        ID_DRIVE_SERIAL = 32777,
        ID_FILE_MD5 = 32799,
        ID_RANDOM_PASSWORD = 32797,
        ID_CLIPBOARD = 32778,
    };
    static constexpr int menu_id = 157;

    // How the commands tell their outcome: balloons at the password field, or (the file
    // manager's dialogs) only "No clipboard data available" in a message box.
    enum class feedback { balloons, message_boxes };

    // retype may be nullptr: a dialog with one password field.
    password_sources(QWidget* dialog, QLineEdit* password, QLineEdit* retype,
                     feedback style = feedback::balloons);

    // Where the drive serials come from (nullptr: the system's mounted volumes).
    void set_drive_source(const drive_source* source) { drive_source_ = source; }
    // The drive dialog's caption, when the dialog that shows the menu names its own.
    void set_drive_dialog_title(const QString& title) { drive_dialog_title_ = title; }

    // Shows the menu under button; the chosen command reaches the dialog as a command.
    void show_menu(QWidget* button);
    // Runs a command of the menu; false for any other command.
    bool run(int command);
    // Empties both fields and puts the focus into the password field.
    void clear_fields();

private:
    void type_password();
    void use_drive_serial();
    void use_file_md5();
    void use_random_password();
    void use_clipboard();
    void set_both(const QString& text);
    void balloon(int text_id, int title_id) const;

    QPointer<QWidget> dialog_;
    QPointer<QLineEdit> password_;
    QPointer<QLineEdit> retype_;
    const drive_source* drive_source_ = nullptr;
    QString drive_dialog_title_;
    feedback feedback_;
};
