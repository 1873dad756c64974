#pragma once

#include <QPixmap>
#include <QString>
#include <memory>
#include <string>

#include "program/auto_folder_item.h"
#include "quenderlock/password_sources.h"
#include "varn32ctrl/dialog_vn.h"
#include "varn32ctrl/menu_helpers.h"

class CListCtrlVN;
class QTreeWidgetItem;

// "Quenderlock - Encrypt Folders on Exit": the list of folders encrypted when the program
// quits, the user logs off or the system shuts down, each with its own password, hint,
// algorithm, options and end types. The caller names the list's data file and the memory kind
// for the passwords; the list is read from that file when the dialog opens and written back when
// it closes ("&Close" or the window's close); Escape leaves without saving.
class CEncryptFoldersOnExitDlg : public CDialogVN {
    Q_OBJECT
public:
    enum : int {
        IDD = 181,
        IDC_CLOSE = 1,
        IDC_PASSWORD = 1010,
        IDC_RETYPE = 1011,
        IDC_PASSWORD_SOURCE = 1019,
        IDC_ALGORITHM = 1021,
        IDC_STRENGTH = 1023,
        IDC_PASSWORD_LABEL = 1028,
        IDC_RETYPE_LABEL = 1029,
        IDC_FOLDERS = 1034,
        IDC_ADD_FOLDER = 1035,
        IDC_REMOVE = 1036,
        IDC_CLEAR_ALL = 1037,
        IDC_RECURSE = 1040,
        IDC_OVERWRITE = 1042,
        IDC_OBFUSCATE = 1043,
        IDC_FIELDS_GROUP = 1045,
        IDC_ALGORITHM_LABEL = 1046,
        IDC_HINT_LABEL = 1064,
        IDC_HINT = 1065,
        IDC_APPLY = 1067,
        IDC_RUN_ON_EXIT = 1112,
        IDC_RUN_ON_LOGOFF = 1113,
        IDC_RUN_ON_SHUTDOWN = 1114,
        IDC_LEARN_MORE = 1123,
        IDC_END_COVERAGE = 1124,
    };
    enum : int { IDB_SORT_ASCENDING = 185, IDB_SORT_DESCENDING = 186, IDB_PASSWORD_SOURCE = 138 };
    static constexpr int help_topic = 1001;
    static constexpr int hint_max_length = 64;

    CEncryptFoldersOnExitDlg(std::u16string list_file, int safebuffers_type, QWidget* parent = nullptr);
    ~CEncryptFoldersOnExitDlg() override;

    // What in this session sees a log off and a shutdown (short texts from the caller): shown in
    // a line under the fields and by the two run conditions; empty says nothing does.
    void set_end_coverage(const QString& log_off, const QString& shut_down);

    // The list as the dialog holds it now.
    const auto_folder_list& folders() const { return folders_; }
    const std::shared_ptr<quenderlock::_auto_folder_item>& current() const { return current_; }

    // Adds folders as "Add &Folder..." and a drop do (duplicates only select their row).
    void add_folders(const QStringList& paths);
    // Takes the fields into the current entry; with_question asks first when there are changes.
    bool apply(bool with_question);
    // Writes the list; false (with the message shown) when an entry cannot be saved.
    bool save();
    // Sorts by a column's shown text, as a click on its heading does.
    void sort_by_column(int column);

    bool OnCommand(int command) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void build_template();
    void setup_resizing();
    CListCtrlVN* list() const;
    void add_row(const std::shared_ptr<quenderlock::_auto_folder_item>& item);
    int row_of(const quenderlock::_auto_folder_item* item) const;
    void select_only(int row);
    void on_selection_changed();
    void take_selection();
    void fill_fields();
    void empty_fields();
    void enable_fields(bool enable);
    void on_edited();
    void on_password_changed();
    void on_add_folder();
    void on_remove();
    void on_clear_all();
    void refill_rows();

    std::u16string list_file_;
    int safebuffers_type_ = 0;
    auto_folder_list folders_;
    std::shared_ptr<quenderlock::_auto_folder_item> current_;
    bool filling_ = false;
    bool selecting_ = false;
    bool sort_ascending_ = true;
    image_list sort_arrows_{16, 16};
    QPixmap arrow_;
    password_sources sources_;
};
