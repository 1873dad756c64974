/*
 * Runs a list of folders through the host's encryption batches one folder at a time, shows
 * progress, and then counts down to the chosen end of the session. OnInitDialog sets up both lists
 * and the timers and starts the first folder. Each batch reports back through job events posted to
 * the dialog. The batch-end event starts the next folder until none is left or the run is stopped,
 * and then finish runs. finish turns the Stop button into the end action and starts a countdown
 * that ends the dialog with IDOK unless a click, the Log button or Cancel stops it first.
 */
#include "quenderlock/encrypt_folders_run_dlg.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSessionManager>

#include "codec/events.h"
#include "program/steady_seconds.h"
#include "program/job_event_message.h"
#include "varn32/files.h"
#include "varn32ctrl/auto_static_vn.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "varn32ctrl/static_color_vn.h"
#include "varn32qt/colors.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/system_imagelist.h"

namespace {

constexpr colorref error_colour = rgb(153, 0, 0);
constexpr int column_min_width = 80;
constexpr int one_second_ms = 1000;

// Maps the end action to the label shown under the counters. Any value other than end_logoff and
// end_shutdown falls through to "Quit Program".
QString end_action_text(int end_action)
{
    switch (end_action) {
    case CEncryptFoldersRunDlg::end_logoff:
        return QStringLiteral("Logoff User");
    case CEncryptFoldersRunDlg::end_shutdown:
        return QStringLiteral("Shutdown");
    default:
        return QStringLiteral("Quit Program");
    }
}

QString clock_text(std::int64_t seconds)
{
    // Hours wrap at 24. For example, 3725 seconds gives "01:02:05", and 90061 seconds (25 h 1 min
    // 1 s) also gives "01:01:01".
    return QString::asprintf("%02ld:%02ld:%02ld", long((seconds / 3600) % 24), long((seconds / 60) % 60),
                             long(seconds % 60));
}

} // namespace

// end_action_ starts as the numeric value of end. finish compares it with end_logoff and
// end_shutdown, and on_restart may overwrite it later.
CEncryptFoldersRunDlg::CEncryptFoldersRunDlg(auto_folder_list folders, session_end_kind end, folder_run_host host,
                                             QWidget* parent)
    : CExpandingDialogVN(IDD, parent), folders_(std::move(folders)), end_(end), end_action_(static_cast<int>(end)),
      host_(std::move(host))
{
    SetFrameID(IDC_FRAME);
    SetBtnID(IDC_EXPAND);
    SetExpandButtonTexts(QStringLiteral("&View"), QStringLiteral("&Hide"));
    // The controls must exist before OnInitDialog or any control() lookup runs.
    build_template();
    // Above every other window while it runs; set before it is first shown, as changing the
    // flag of a shown window hides it.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    // Both timers tick once a second. The elapsed timer redraws the clock, and the countdown timer
    // decrements countdown_.
    elapsed_timer_.setInterval(one_second_ms);
    countdown_timer_.setInterval(one_second_ms);
    connect(&elapsed_timer_, &QTimer::timeout, this, [this] { on_elapsed_tick(); });
    connect(&countdown_timer_, &QTimer::timeout, this, [this] { on_countdown_tick(); });

    // While the folders are encrypted, and until the user has chosen, the session stays.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [](QSessionManager& manager) {
        // The request is cancelled only when the session manager grants interaction. Otherwise it
        // passes untouched. The connection lasts only as long as this dialog, its context object.
        if (manager.allowsInteraction())
            manager.cancel();
    });
}

CEncryptFoldersRunDlg::~CEncryptFoldersRunDlg() = default;

CListCtrlVN* CEncryptFoldersRunDlg::folders_list() const
{
    return control<CListCtrlVN>(IDC_FOLDERS);
}

CListCtrlVN* CEncryptFoldersRunDlg::errors_list() const
{
    return control<CListCtrlVN>(IDC_ERRORS);
}

bool CEncryptFoldersRunDlg::OnInitDialog()
{
    CExpandingDialogVN::OnInitDialog();
    // The button opens the error list; it reads "&Log" until first used.
    auto* log = control<QAbstractButton>(IDC_EXPAND);
    log->setText(QStringLiteral("&Log"));
    // The button stays disabled until finish enables it, which happens only when the run produced
    // at least one error.
    log->setEnabled(false);

    CListCtrlVN* folders = folders_list();
    folders->SetStyleVN(true);
    folders->InsertColumn(0, QStringLiteral("Folder"), 240);
    folders->InsertColumn(1, QStringLiteral("Status"), 100);
    CListCtrlVN* errors = errors_list();
    errors->SetStyleVN(true);
    errors->InsertColumn(0, QStringLiteral("File"), 240);
    errors->InsertColumn(1, QStringLiteral("Status"), 100);
    // Clicks in the folder list reach eventFilter, so they can stop the countdown like clicks on
    // the dialog itself.
    folders->viewport()->installEventFilter(this);

    control<QLabel>(IDC_ENCRYPTED)->setText(QStringLiteral("0"));
    control<CStaticColorVN>(IDC_ERROR_COUNT)->SetWindowTextW(QStringLiteral("0"));
    control<CAutoStaticVN>(IDC_CURRENT)->SetWindowTextW(QString());
    control<QLabel>(IDC_ELAPSED)->setText(QStringLiteral("00:00:00"));
    elapsed_timer_.start();

    // One icon, taken from the first folder's path, is reused for every folder row. With an empty
    // list or a null first entry, folder_icon_ keeps its initial value.
    if (!folders_.empty() && folders_.front())
        folder_icon_ = get_system_imagelist(true)->icon_for(to_qstring(folders_.front()->path));
    // on_elapsed_tick subtracts this start time from the current steady time.
    start_seconds_ = steady_seconds();

    connect(log, &QAbstractButton::clicked, this, [this] { stop_countdown(); });
    connect(control<QAbstractButton>(IDC_ACTION), &QAbstractButton::clicked, this, [this] { on_action_button(); });
    connect(control<QAbstractButton>(IDC_RESTART), &QAbstractButton::clicked, this, [this] { on_restart(); });
    connect(control<QAbstractButton>(IDC_CANCEL_ACTION), &QAbstractButton::clicked, this,
            [this] { on_cancel_action(); });

    // If no folder can be started, finish runs at once, possibly before the window is shown.
    if (!start_next_folder())
        finish();
    return true;
}

// --- Running the folders --------------------------------------------------------------------

bool CEncryptFoldersRunDlg::start_next_folder()
{
    // A stop ends the whole run. A flag left by a batch before this run does not count.
    if (stopped_)
        return false;
    // The host's previous batch is released before each search for a new folder, also when no
    // folder is left.
    host_.release_batch();

    while (next_folder_ < folders_.size()) {
        // next_folder_ advances before any check, so a folder that is skipped or fails is never
        // tried again.
        const std::shared_ptr<quenderlock::_auto_folder_item> folder = folders_[next_folder_++];
        // Null entries and folders that do not run for this kind of session end get no row at all.
        if (!folder || !folder->runs_on(end_))
            continue;
        CListCtrlVN* folders = folders_list();
        // current_row_ names the newly inserted row. Every set_folder_status call writes to that
        // row until the next insert.
        current_row_ = folders->InsertItem(folders->GetItemCount(), to_qstring(folder->path), folder_icon_);
        set_folder_status(QStringLiteral("Processing..."));
        // A missing path keeps its row with the warning, and the loop moves on to the next folder.
        if (!file_or_dir_exists(folder->path)) {
            set_folder_status(QStringLiteral("Warning: Ignored. Path not found."));
            continue;
        }
        // If sink_ is missing or start_batch returns false, the row gets the memory error and the
        // loop tries the next folder.
        const bool started = sink_ && host_.start_batch(*folder, *sink_);
        size_columns();
        if (started)
            return true;
        set_folder_status(QStringLiteral("Error: Not enough secure memory."));
    }
    // Returning false means the list is exhausted, and the caller then runs finish.
    return false;
}

bool CEncryptFoldersRunDlg::event(QEvent* e)
{
    // Job events arrive as custom events of this type and are consumed here. Every other event
    // goes to the base dialog.
    if (e->type() == event_type(WM_APP_JOB_EVENT)) {
        on_job_event(static_cast<job_event_message*>(e)->record());
        return true;
    }
    return CExpandingDialogVN::event(e);
}

void CEncryptFoldersRunDlg::on_job_event(const codec::job_event& record)
{
    switch (record.code) {
    case codec::event_file_start: {
        // second_text holds the folder and text the file name. A slash is added only when missing,
        // so "C:/a" and "b.txt" show as "C:/a/b.txt". A null text counts as empty.
        QString folder = record.second_text ? QString::fromUtf16(record.second_text) : QString();
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        control<CAutoStaticVN>(IDC_CURRENT)
            ->SetWindowTextW(folder + (record.text ? QString::fromUtf16(record.text) : QString()));
        break;
    }
    case codec::event_file_done:
        ++encrypted_count_;
        control<QLabel>(IDC_ENCRYPTED)->setText(QString::number(encrypted_count_));
        break;
    case codec::event_encrypt_failed:
        // For a failure, second_text is the file path and text is the message shown in the Status
        // column.
        on_error(record.second_text ? QString::fromUtf16(record.second_text) : QString(),
                 record.text ? QString::fromUtf16(record.text) : QString());
        break;
    case codec::event_batch_complete:
        host_.batch_complete();
        // The row reads "Erasing..." until the batch-end event replaces it.
        set_folder_status(QStringLiteral("Erasing..."));
        break;
    case codec::event_batch_end:
        raise();
        activateWindow();
        // The host decides whether the run was stopped. A true value makes start_next_folder
        // return false, so finish follows immediately.
        stopped_ = host_.batch_ended();
        set_folder_status(stopped_ ? QStringLiteral("Stopped.") : QStringLiteral("Ready."));
        if (!start_next_folder())
            finish();
        break;
    default:
        break;
    }
}

void CEncryptFoldersRunDlg::on_error(const QString& path, const QString& text)
{
    // The error caption, count and summary turn red with the first error and stay red.
    for (int id : {int(IDC_ERRORS_CAPTION), int(IDC_ERROR_COUNT), int(IDC_ERROR_SUMMARY)})
        control<CStaticColorVN>(id)->SetTextColor(error_colour);
    CListCtrlVN* errors = errors_list();
    // Each failure adds its own row with the icon of the failed file's path.
    const int row = errors->InsertItem(errors->GetItemCount(), path, get_system_imagelist(true)->icon_for(path));
    errors->SetItemText(row, 1, text);
    ++error_count_;
    control<CStaticColorVN>(IDC_ERROR_COUNT)->SetWindowTextW(QString::number(error_count_));
    control<CStaticColorVN>(IDC_ERROR_SUMMARY)->SetWindowTextW(QStringLiteral("An error occurred. Check errors."));
}

void CEncryptFoldersRunDlg::set_folder_status(const QString& status)
{
    folders_list()->SetItemText(current_row_, 1, status);
}

void CEncryptFoldersRunDlg::size_columns()
{
    folders_list()->AutoSizeColumn(-1, column_min_width);
    errors_list()->AutoSizeColumn(-1, column_min_width);
}

void CEncryptFoldersRunDlg::on_elapsed_tick()
{
    // Shows the whole seconds elapsed since OnInitDialog, formatted by clock_text.
    control<QLabel>(IDC_ELAPSED)->setText(clock_text(steady_seconds() - start_seconds_));
}

// --- The end of the run ---------------------------------------------------------------------

void CEncryptFoldersRunDlg::finish()
{
    // Once finished_ is set, the action button and OnCancel end the dialog instead of asking the
    // job to stop.
    finished_ = true;
    auto* current = control<CAutoStaticVN>(IDC_CURRENT);
    current->SetWindowTextW(QString());
    elapsed_timer_.stop();
    auto* elapsed = control<QLabel>(IDC_ELAPSED);
    // A run that ends within its first second still shows 00:00:01.
    if (elapsed->text() == QStringLiteral("00:00:00"))
        elapsed->setText(QStringLiteral("00:00:01"));

    end_action_text_ = end_action_text(end_action_);
    current->SetWindowTextW(end_action_text_);
    // With close_when_done_ set, there is no countdown and no button change; only the sound plays
    // and the dialog closes.
    if (close_when_done_) {
        host_.end_sound(error_count_ != 0);
        // Also when the run ends before the window has opened.
        QMetaObject::invokeMethod(this, [this] { EndDialog(IDOK); }, Qt::QueuedConnection);
        return;
    }

    // The countdown length depends on whether any error occurred in the whole run.
    countdown_ = error_count_ != 0 ? countdown_with_errors : countdown_without_errors;
    countdown_timer_.start();
    if (error_count_ != 0)
        control(IDC_EXPAND)->setEnabled(true);

    auto* action = control<QAbstractButton>(IDC_ACTION);
    auto* cancel = control(IDC_CANCEL_ACTION);
    cancel->show();
    // Logoff shows Cancel and widens the label to 200. Shutdown also shows Restart and sets the
    // width to 150. Any other action hides Cancel and offers only Quit.
    switch (end_action_) {
    case end_logoff:
        action->setText(QStringLiteral("&Logoff"));
        current->resize(200, current->height());
        break;
    case end_shutdown:
        control(IDC_RESTART)->show();
        action->setText(QStringLiteral("&Shutdown"));
        current->resize(150, current->height());
        break;
    default:
        cancel->hide();
        action->setText(QStringLiteral("&Quit"));
        break;
    }

    size_columns();
    // Every error of the run counts, not only those of its last folder's batch.
    host_.end_sound(error_count_ != 0);
}

void CEncryptFoldersRunDlg::on_countdown_tick()
{
    // The first tick already shows one less than the start value. Starting at 30, the label reads
    // "Shutdown (29)" after one second, and the dialog ends with IDOK when the value reaches 0.
    --countdown_;
    control<CAutoStaticVN>(IDC_CURRENT)->SetWindowTextW(QStringLiteral("%1 (%2)").arg(end_action_text_).arg(countdown_));
    if (countdown_ <= 0) {
        countdown_timer_.stop();
        EndDialog(IDOK);
    }
}

void CEncryptFoldersRunDlg::stop_countdown()
{
    // Once stopped, later clicks change nothing, so the label keeps its plain text.
    if (!countdown_timer_.isActive())
        return;
    countdown_timer_.stop();
    control<CAutoStaticVN>(IDC_CURRENT)->SetWindowTextW(end_action_text_);
}

void CEncryptFoldersRunDlg::mousePressEvent(QMouseEvent* e)
{
    // Only left clicks on the dialog itself count here. Clicks inside the folder list come through
    // eventFilter.
    if (e->button() == Qt::LeftButton)
        stop_countdown();
    CExpandingDialogVN::mousePressEvent(e);
}

bool CEncryptFoldersRunDlg::eventFilter(QObject* watched, QEvent* e)
{
    // The filter never consumes the press; it always passes it on after stopping the countdown.
    if (e->type() == QEvent::MouseButtonPress && watched == folders_list()->viewport())
        stop_countdown();
    return CExpandingDialogVN::eventFilter(watched, e);
}

// --- Buttons and closing --------------------------------------------------------------------

void CEncryptFoldersRunDlg::on_action_button()
{
    if (!finished_) {
        // "&Stop": the job asks "Really stop?" with the worker paused; the window stays.
        host_.request_stop();
        return;
    }
    countdown_timer_.stop();
    EndDialog(IDOK);
}

void CEncryptFoldersRunDlg::on_restart()
{
    countdown_timer_.stop();
    // The end action becomes end_restart before the dialog closes with IDOK, the same result code
    // that the action button uses.
    end_action_ = end_restart;
    EndDialog(IDOK);
}

void CEncryptFoldersRunDlg::on_cancel_action()
{
    countdown_timer_.stop();
    // Cancel closes with IDCANCEL, while the action and Restart buttons close with IDOK.
    EndDialog(IDCANCEL);
}

void CEncryptFoldersRunDlg::OnOK()
{
    // Enter acts like the action button: a stop request while running, and closing once finished.
    on_action_button();
}

void CEncryptFoldersRunDlg::OnCancel()
{
    // Closing the window: while the folders run it asks the job to stop, afterwards it returns
    // to normal operation.
    if (!finished_) {
        host_.request_stop();
        return;
    }
    countdown_timer_.stop();
    EndDialog(IDCANCEL);
}
