#pragma once

#include <QPixmap>

#include "quenderlock/batch_log.h"
#include "varn32ctrl/dialog_vn.h"
#include "varn32ctrl/menu_helpers.h"

class CListCtrlVN;

// "Quenderlock - Log": one row per file of the batches since the log was last cleared, the
// totals below, the options of the last batch on request. Rows are sorted by a click on a
// column heading; "Clear" forgets the log when the window closes.
class CLogViewerDlg : public CDialogVN {
    Q_OBJECT
public:
    enum : int {
        IDD = 193,
        IDC_ENCRYPTED_CAPTION = 1078,
        IDC_ERROR_COUNT = 1079,
        IDC_OPTIONS = 1080,
        IDC_ERROR_SUMMARY = 1081,
        IDC_ELAPSED = 1083,
        IDC_LOG = 1088,
        IDC_ITEMS = 1089,
        IDC_ENCRYPTED = 1090,
        IDC_DECRYPTED = 1091,
        IDC_SHOW_PATH = 1092,
        IDC_ERRORS_CAPTION = 1102,
        IDC_SUMMARY_GROUP = 1107,
        IDC_ITEMS_CAPTION = 1108,
        IDC_ELAPSED_CAPTION = 1109,
        IDC_SIZE_CAPTION = 1110,
        IDC_DECRYPTED_CAPTION = 1111,
        IDC_CLEAR = 1131,
        IDC_SIZE = 1013,
    };
    // The heading's sort arrows: ascending, descending.
    enum : int { IDB_SORT_ASCENDING = 185, IDB_SORT_DESCENDING = 186 };
    // How the viewer was opened: after a job (the log question) or on the user's request
    // (Ctrl+right-click on the main window). Both show the same.
    enum : int { mode_after_job = 0, mode_on_request = 1 };

    CLogViewerDlg(batch_log log, int mode = mode_after_job, QWidget* parent = nullptr);

    int mode() const { return mode_; }
    bool show_path() const { return show_path_; }
    // The direction of the next sort; shared by every column, inverted after each.
    bool sort_ascending() const { return sort_ascending_; }

    // A click on the column's heading: sorts the log entries, rebuilds the rows and shows the
    // arrow of the direction used on that heading.
    void sort_by_column(int column);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void build_template();
    void fill_rows();
    void fill_summary();
    void toggle_show_path();
    void show_batch_options();
    void close_viewer(int result);
    CListCtrlVN* list() const;

    batch_log log_;
    int mode_;
    bool show_path_ = false;
    bool sort_ascending_ = true;
    image_list sort_arrows_{16, 16};
    QPixmap arrow_;
};

// Opens the log viewer modally over parent.
void show_log_viewer(batch_log log, int mode, QWidget* parent);

// The question at the end of a job: "View log now?" with the hint about Ctrl+right-click
// (Yes/No, the program's icon); Yes opens the log viewer in its after-job mode. True on Yes.
bool ask_view_log(batch_log log, QWidget* parent);
