#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "program/program_options.h"
#include "quenderlock/password_sources.h"
#include "varn32/string_list.h"
#include "varn32cipher/safe_buffer.h"
#include "varn32ctrl/expanding_dialog_vn.h"

class drive_source;

// The job's files as the dropped items give them with a recurse flag and a filter.
struct select_password_files {
    const string_list* files = nullptr;
    std::uint64_t total_bytes = 0;
    bool decrypt_mode = false;   // every file taken is an encrypted one
    bool has_folders = false;    // some dropped item is a folder
};

// What the Select Password dialog works with, given by the window that opens it.
struct select_password_host {
    // Read on opening; the options menu, the recurse box and the filter change it at once.
    quenderlock::_program_options* options = nullptr;
    // Rebuilds the job's file list with the options' recurse flag and filter.
    std::function<select_password_files()> list_files;
};

// "Quenderlock - Select Password": asks for the password, hint and algorithm of a job, shows
// which files the dropped items give with the filter and recursion chosen, and where the output
// goes. After OK the caller takes the password, hint, output folder and algorithm from it and
// starts the job.
class CSelectPasswordDlg : public CExpandingDialogVN {
    Q_OBJECT
public:
    enum : int {
        IDD = 129,
        IDC_PASSWORD = 1010,
        IDC_RETYPE = 1011,
        IDC_TOTALS = 1012,
        IDC_OUTPUT_SAME = 1003,
        IDC_OUTPUT_OTHER = 1004,
        IDC_OUTPUT_FOLDER = 1005,
        IDC_OUTPUT_SELECT = 1006,
        IDC_PASSWORD_SOURCE = 1019,
        IDC_ALGORITHM = 1021,
        IDC_RECURSE = 1022,
        IDC_STRENGTH = 1023,
        IDC_PASSWORD_LABEL = 1028,
        IDC_RETYPE_LABEL = 1029,
        IDC_FILTER = 1030,
        IDC_FRAME = 1031,
        IDC_HINT_LABEL = 1064,
        IDC_HINT = 1065,
        IDC_OPTIONS = 1068,
        IDC_EXPAND = 1070,
        IDC_TOTALS_LABEL = 1104,
        IDC_FILE_OPTIONS = 1140,   // the line naming the options that change files
    };
    // The options menu (menu 167) and its commands.
    enum : int {
        IDR_OPTIONS_MENU = 167,
        ID_OBFUSCATE_NAMES = 40008,
        ID_ERASE_ORIGINALS = 40010,
        ID_OVERWRITE_EXISTING = 32771,
        ID_CLEAR_PASSWORD_WHEN_DONE = 32782,
        ID_USE_SCOURMILL = 32814,
        ID_AUTO_MINIMIZE = 32805,
        ID_AUTO_RESTORE = 32806,
        ID_STRONG_FORMAT = 32840, // encrypt into the authenticated format
    };
    // Bitmaps of the two image buttons and their transparent colours (0x00BBGGRR).
    static constexpr int IDB_PASSWORD_SOURCE = 138;
    static constexpr unsigned password_source_mask = 0xFF00E3;
    static constexpr int IDB_OPTIONS = 168;
    static constexpr unsigned options_mask = 0xFF00FF;
    // The hint a file can keep, in characters.
    static constexpr int hint_max_length = 63;

    explicit CSelectPasswordDlg(select_password_host host, QWidget* parent = nullptr);

    // Where the drive serials come from (nullptr: the system's mounted volumes).
    void set_drive_source(const drive_source* source) { sources_.set_drive_source(source); }

    int output_choice() const { return output_choice_; }
    QString hint() const { return hint_; }
    // What OK chose: the password (secure buffer), the algorithm number and the output folder
    // (empty: beside the input).
    const SafeBuffer& password() const { return password_; }
    int algorithm() const { return algorithm_; }
    const std::u16string& output_folder() const { return output_folder_; }

    // The line of IDC_FILE_OPTIONS for these options: what encrypting does to the files.
    static QString file_options_summary(const quenderlock::_program_options& options);
    // The hint field's text and tooltip in decrypt mode for the hints of the files (in their
    // order, empty for a file without one): the one hint they share, or the first and "…"
    // with every hint in the tooltip.
    static std::pair<QString, QString> shared_hint(const std::vector<std::u16string>& hints);

    void DoDataExchange(bool saving) override;
    bool OnCommand(int command) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnDialogExpanded(bool expanded) override;

private:
    void build_template();
    void refresh();
    void on_password_changed();
    void on_output_choice();
    void on_select_output();
    void show_options_menu();
    void enable_output_folder();
    bool toggle_option(int command);
    void show_file_options();
    void show_file_hints();

    select_password_host host_;
    quenderlock::_program_options& options_;
    select_password_files files_;
    password_sources sources_;
    int output_choice_ = 0;   // 0: beside the input, 1: the folder picker's folder
    QString hint_;
    bool showing_file_hint_ = false;   // the hint field shows the dropped files' hint
    QString user_hint_;                // what the user had typed there meanwhile
    std::unordered_map<std::u16string, std::u16string> file_hints_;   // each file's hint, as read once
    SafeBuffer password_;
    int algorithm_ = 0;
    std::u16string output_folder_;
};
