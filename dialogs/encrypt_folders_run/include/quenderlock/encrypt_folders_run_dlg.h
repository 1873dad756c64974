#pragma once

#include <QIcon>
#include <QString>
#include <QTimer>
#include <cstdint>

#include "program/auto_folder_item.h"
#include "program/folder_run_host.h"
#include "varn32ctrl/expanding_dialog_vn.h"

class CListCtrlVN;
namespace codec {
class event_sink;
struct job_event;
} // namespace codec

// "Quenderlock - Encrypt Folders": encrypts the folders of the encrypt-on-exit list one batch
// after the other, each with its own password and options, shows which folder is in work and
// the files that failed, and then counts down to the end action. The caller gives it the list,
// the end that runs it (also the first end action), the program's services for the batches
// (folder_run_host) and the sink that carries the job's events back to this window; the dialog's
// result says what to do: IDOK perform end_action(), IDCANCEL carry on as before.
class CEncryptFoldersRunDlg : public CExpandingDialogVN {
    Q_OBJECT
public:
    enum : int {
        IDD = 192,
        IDC_FOLDERS = 1034,
        IDC_ENCRYPTED = 1078,
        IDC_ERROR_COUNT = 1079,
        IDC_EXPAND = 1080,
        IDC_ERROR_SUMMARY = 1081,
        IDC_ACTION = 1082,
        IDC_ELAPSED = 1083,
        IDC_CURRENT = 1084,
        IDC_ERRORS = 1085,
        IDC_FRAME = 1086,
        IDC_RESTART = 1100,
        IDC_CANCEL_ACTION = 1102,
        IDC_ERRORS_CAPTION = 1103,
    };
    enum end_action_value : int { end_quit = 1, end_logoff = 2, end_shutdown = 3, end_restart = 4 };
    enum : int { TIMER_ELAPSED = 3, TIMER_COUNTDOWN = 5 };
    static constexpr int countdown_without_errors = 10;
    static constexpr int countdown_with_errors = 60;

    CEncryptFoldersRunDlg(auto_folder_list folders, session_end_kind end, folder_run_host host,
                          QWidget* parent = nullptr);
    ~CEncryptFoldersRunDlg() override;

    // The sink the batches send their events through; it must deliver them to this window as
    // WM_APP_JOB_EVENT and outlive the run. Set before the dialog opens.
    void set_event_sink(codec::event_sink* sink) { sink_ = sink; }

    // The session ends already (a desktop's end or a signal while the session closes): the window
    // closes with IDOK as soon as the run has ended, with no countdown and no end action to choose.
    void set_close_when_done(bool close) { close_when_done_ = close; }

    int end_action() const { return end_action_; }
    std::int32_t encrypted_count() const { return encrypted_count_; }
    std::int32_t error_count() const { return error_count_; }
    // The run has ended and the window counts down (or waits for a button).
    bool finished() const { return finished_; }
    int countdown_seconds() const { return countdown_; }
    bool countdown_running() const { return countdown_timer_.isActive(); }

    // A click anywhere in the window, in the folder list or on the expand button: the end
    // action then happens only by its button.
    void stop_countdown();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void build_template();
    void on_job_event(const codec::job_event& record);
    void on_error(const QString& path, const QString& text);
    bool start_next_folder();
    void finish();
    void on_elapsed_tick();
    void on_countdown_tick();
    void on_action_button();
    void on_restart();
    void on_cancel_action();
    void set_folder_status(const QString& status);
    void size_columns();
    CListCtrlVN* folders_list() const;
    CListCtrlVN* errors_list() const;

    auto_folder_list folders_;
    session_end_kind end_;   // which of the list's folders run
    int end_action_;
    folder_run_host host_;
    codec::event_sink* sink_ = nullptr;
    std::int32_t encrypted_count_ = 0;
    std::int32_t error_count_ = 0;
    std::int64_t start_seconds_ = 0;
    std::size_t next_folder_ = 0;     // the entry of the list to look at next
    int current_row_ = -1;            // the folder list's row of the folder in work
    QIcon folder_icon_;
    QString end_action_text_;
    int countdown_ = 0;
    bool finished_ = false;
    bool close_when_done_ = false;
    bool stopped_ = false;            // the user stopped a batch of this run
    QTimer elapsed_timer_;
    QTimer countdown_timer_;
};
