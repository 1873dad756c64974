#pragma once

#include <QString>
#include <functional>
#include <string>

#include "program/skin_files.h"
#include "varn32ctrl/expanding_dialog_vn.h"

class QCheckBox;

namespace quenderlock {
class _program_options;
}

// What the Options window works on, given by the program that opens it: the options record its
// boxes switch in place (each takes effect at once), the facts it shows, and the program's
// services behind its switches and links.
struct options_window_host {
    explicit options_window_host(quenderlock::_program_options& switched) : options(switched) {}

    quenderlock::_program_options& options;
    skin_file_list skins;                 // the installed skins the list offers
    QString system_description;           // the About box's facts about this computer
    std::u16string settings_file;         // names the update server
    std::u16string update_data;           // the version file the update check compares with
    std::u16string program_folder;        // where the file-manager registration tool lives
    std::u16string sfx_stub;              // the program Create SFX writes its files from
    QWidget* main_window = nullptr;

    std::function<void()> apply_always_on_top;   // after "Keep Program Window on Top" changed
    // Ends the program (settings saved on the way out); empty: the application's event loop
    // is told to quit.
    std::function<void()> quit;
    std::function<void()> minimize_to_tray;
    // The quick-restore hotkey switched on or off; the options' switch then says whether it runs,
    // failure why not (empty: nothing to say).
    std::function<void(bool on, QString& failure)> set_quick_restore;
    // The key-combination dialog over parent; on OK the hotkey moves to the new combination.
    // Failure as above.
    std::function<void(QWidget* parent, QString& failure)> configure_quick_restore;
    std::function<void(QWidget* parent)> open_encrypt_folders_on_exit;
    std::function<void(QWidget* parent)> open_folder_bookmarks;
};

// What the Options window hands back once it is closed.
struct options_window_result {
    bool restart = false;   // a new skin was chosen: a new copy starts once this one has saved
};

// "Quenderlock - Right-Click Window": every option of the program as a check box that takes
// effect at once, the skin choice, the links (close, minimise, updates, help, about, quit) and,
// in the part "Utilitie&s" opens, the buttons of the utility dialogs.
class COptionsWindowDlg : public CExpandingDialogVN {
    Q_OBJECT
public:
    enum : int {
        IDD = 188,
        IDC_MINIMIZE_TO_TRAY = 1068, IDC_CLOSE = 1069, IDC_CHECK_UPDATES = 1065, IDC_HELP = 1064,
        IDC_ABOUT = 1066, IDC_QUIT = 1067,
        IDC_START_AT_LOGON = 1047, IDC_ON_TOP = 1048, IDC_OBFUSCATE = 1049, IDC_ERASE = 1024,
        IDC_OVERWRITE = 1042, IDC_CLEAR_PASSWORD = 1053, IDC_PAGEFILE = 1054, IDC_QUICK_RESTORE = 1055,
        IDC_CONFIGURE = 1056, IDC_SKIN = 1059, IDC_CREATE_SFX = 1060, IDC_LINK_FRAME = 1070,
        IDC_EXPAND = 1071, IDC_COLLAPSED_FRAME = 1072, IDC_SHELL_EXTENSION = 1073, IDC_ASSOCIATION = 1074,
        IDC_ENCRYPT_ON_EXIT = 1075, IDC_BOOKMARKS = 1080, IDC_CLEAR_NOW = 1106, IDC_MINIMIZE_ON_START = 1113,
        IDC_RESTORE_WHEN_DONE = 1114, IDC_GENERAL = 1115, IDC_ENCRYPTING = 1116, IDC_SECURITY = 1117,
        IDC_QUICK_RESTORE_LABEL = 1118, IDC_SOUNDS = 1119, IDC_SET_VOLUME = 1120, IDC_SCOURMILL = 1128,
        IDC_STRONG_FORMAT = 1129, // encrypt into the authenticated format
    };
    enum : int { IDB_LINK_AREA = 189, IDB_ABOUT = 201, IDR_PROGRAM_ICON = 128 };
    // Sent to the window itself: show or hide "Clear Now!" again.
    static constexpr int WM_APP_UPDATE_CLEAR_NOW = 0x8000 + 255;
    static constexpr const char* shell_extension_class_id = "{40C17334-BAB2-4682-9C86-AA4857FF4B17}";

    explicit COptionsWindowDlg(options_window_host host, QWidget* parent = nullptr);

    const options_window_result& result() const { return result_; }

    // The text of the About box's details: the system description and the memory kind a test
    // secure buffer of that SafeBuffers type receives.
    static QString about_text(const QString& system_description, int safebuffers_type);
    // That memory kind (a SafeBuffer type) in this system's words.
    static QString secure_memory_text(int type);

protected:
    bool OnInitDialog() override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build_template();
    void connect_controls();
    QCheckBox* box(int id) const;
    void set_boxes_from_state();
    void update_clear_now();
    void fill_skin_list();

    void toggle_option(int id, bool& option);
    void toggle_sounds();
    void toggle_on_top();
    void toggle_start_at_logon();
    void toggle_pagefile();
    void toggle_association();
    void toggle_shell_extension();
    void toggle_quick_restore();
    void configure_quick_restore();
    void choose_skin(int index);
    void create_association();
    void remove_shell_extension_first();
    void run_shell_extension_tool();

    void quit_program();
    void link_updates();
    void link_minimize();
    void link_about();
    void link_quit();
    void link_clear_now();

    void show_failure(const QString& failure);

    options_window_host host_;
    options_window_result result_;
    bool filling_skins_ = false;
};
