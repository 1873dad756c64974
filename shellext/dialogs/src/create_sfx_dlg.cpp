/*
 * Turns each selected file into a self-extracting archive on a worker thread while the window
 * lists every file with its outcome, counts created objects and errors, and shows the elapsed
 * time. The worker reports through custom events. send blocks until event() has passed each
 * message to on_file, on_failed or on_created, so a row always exists before its status arrives.
 * The final done message is posted without waiting. A pause flag, guarded by a mutex and condition
 * variable, holds the worker before each file while the Stop question is open, and stop_ is read
 * only after that gate.
 */
#include "shelldlg/create_sfx_dlg.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "codec/sfx.h"
#include "quenderlock/sfx_box_prompts.h"
#include "varn32/paths.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "varn32qt/message_boxes.h"

namespace {

// One message from the worker, with its text (a path or a status).
class worker_message : public QEvent {
public:
    // The integer becomes the event type that event() switches on, so it must be one of the
    // WM_APP_ values.
    worker_message(int type, QString text) : QEvent(QEvent::Type(type)), text_(std::move(text)) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The worker's side of a sent message: the window handles it before the worker goes on.
void send(QWidget* window, int type, const QString& text)
{
    // With a blocking queued connection the lambda runs on the window's thread and the worker
    // waits until it returns. This lets the message live on the lambda's stack and keeps rows and
    // their status updates in order.
    QMetaObject::invokeMethod(
        window,
        [window, type, text] {
            worker_message message(type, text);
            QCoreApplication::sendEvent(window, &message);
        },
        Qt::BlockingQueuedConnection);
}

} // namespace

// Controls are placed in dialog units. The timer fires once a second, and each tick redraws the
// elapsed time.
CCreateSfxDlg::CCreateSfxDlg(const selected_files* files, QString stub, QWidget* parent)
    : CDialogVN(IDD, parent), files_(files), stub_(std::move(stub))
{
    setWindowTitle(QStringLiteral("Quenderlock - Create SFX"));
    const dialog_units du(this);
    place(du, new CListCtrlVN(this), IDC_LIST, 7, 7, 237, 90);
    // lower() keeps the group box behind the counter labels that are placed over it.
    place(du, new QGroupBox(this), 0, 7, 100, 237, 24)->lower();
    place(du, new QLabel(QStringLiteral("Created objects"), this), 0, 14, 106, 56, 8);
    place(du, new QLabel(QStringLiteral("<objects>"), this), IDC_OBJECTS, 72, 106, 40, 8);
    place(du, new QLabel(QStringLiteral("Errors"), this), 0, 150, 106, 26, 8);
    place(du, new QLabel(QStringLiteral("<errors>"), this), IDC_ERRORS, 178, 106, 40, 8);
    place(du, new QLabel(QStringLiteral("No errors."), this), IDC_SUMMARY, 14, 116, 200, 8);
    auto* time = place(du, new QLabel(QStringLiteral("<time>"), this), IDC_TIME, 7, 132, 60, 8);
    time->setAlignment(Qt::AlignCenter);
    auto* button = place(du, new QPushButton(QStringLiteral("&Stop"), this), IDOK, 194, 129, 50, 14);
    button->setDefault(true);
    set_client_size(du.size(251, 149));

    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, [this] { on_tick(); });
}

// A running worker is told to stop, and any pause is cleared and signalled so that it is not left
// waiting at the gate; only then is it joined.
CCreateSfxDlg::~CCreateSfxDlg()
{
    if (worker_.joinable()) {
        stop_ = true;
        {
            std::lock_guard lock(pause_mutex_);
            paused_ = false;
        }
        pause_changed_.notify_all();
        worker_.join();
    }
}

CListCtrlVN* CCreateSfxDlg::list() const
{
    return control<CListCtrlVN>(IDC_LIST);
}

// Example: 3725 seconds gives 01:02:05. Hours wrap at 24, so 90000 seconds shows 01:00:00.
QString CCreateSfxDlg::clock_text(long long seconds)
{
    return QString::asprintf("%02ld:%02ld:%02ld", long((seconds / 3600) % 24), long((seconds / 60) % 60),
                             long(seconds % 60));
}

// The stub beside the module wins when it exists, and also when neither file exists. The shared
// path is used only when it alone exists. An empty result makes the worker report that the program
// path is unknown.
QString CCreateSfxDlg::default_stub_path()
{
    std::u16string folder;
    if (!get_module_path(nullptr, folder, true))
        return QString();
    const QString beside = QString::fromStdU16String(folder) + QStringLiteral("win32.sfx");
    const QString shared = QString::fromStdU16String(folder) + QStringLiteral("../share/quenderlock/win32.sfx");
    return QFileInfo::exists(beside) || !QFileInfo::exists(shared) ? beside : shared;
}

bool CCreateSfxDlg::OnInitDialog()
{
    CDialogVN::OnInitDialog();
    // Reset before the thread starts so that a previous stop request does not end the new run.
    stop_ = false;
    control<QLabel>(IDC_OBJECTS)->setText(QStringLiteral("0"));
    control<QLabel>(IDC_ERRORS)->setText(QStringLiteral("0"));
    control<QLabel>(IDC_TIME)->setText(QStringLiteral("00:00:00"));
    CListCtrlVN* rows = list();
    rows->SetStyleVN(true);
    rows->InsertColumn(0, QStringLiteral("Filename"), 230);
    rows->InsertColumn(1, QStringLiteral("Status"), 115);
    started_.start();
    clock_.start();
    try {
        // The worker receives its own copies of the file list and stub path and never reads files_
        // or stub_. If thread creation throws, worker_ stays non-joinable, so the button closes
        // the dialog at once.
        worker_ = std::thread(&CCreateSfxDlg::sfx_worker, this, *files_, stub_.toStdU16String());
    } catch (const std::system_error&) {
        clock_.stop();
        msgbox(this, QStringLiteral("Unable to create worker thread!"), QString(), mb::ok);
    }
    return true;
}

void CCreateSfxDlg::sfx_worker(selected_files files, std::u16string stub)
{
    if (stub.empty()) {
        QMetaObject::invokeMethod(
            this, [this] { msgbox(this, QStringLiteral("Unable to locate path to the program!"), QString(), mb::ok); },
            Qt::BlockingQueuedConnection);
        // The window ends as after a finished list.
        QCoreApplication::postEvent(this, new worker_message(WM_APP_DONE, QString()));
        return;
    }
    // last_box is cleared before each file so that a failure never shows the prompt text left over
    // from an earlier file.
    sfx_box_prompts prompts(this);
    for (const selected_file& file : files) {
        send(this, WM_APP_FILE, file.path);
        // Passing the gate before reading stop_ lets a Yes given during the question apply to this
        // file. Its row then reads "User stopped process."
        pass_pause_gate();
        if (stop_) {
            send(this, WM_APP_FAILED, QStringLiteral("User stopped process."));
            break;
        }
        if (!file.usable) {
            send(this, WM_APP_FAILED, unusable_name_text());
            continue;
        }
        std::u16string message;
        prompts.last_box.clear();
        const bool created =
            codec::create_sfx(prompts, file.engine_path(), stub, nullptr, codec::sfx_message_buffer{&message, 1024});
        QString text = QString::fromStdU16String(message);
        // When the codec fails without filling the message, the last prompt box it showed becomes
        // the row's status.
        if (!created && text.isEmpty())
            text = prompts.last_box;
        send(this, created ? WM_APP_CREATED : WM_APP_FAILED, text);
    }
    // Posted rather than sent, so the worker ends without waiting; on_done then joins it.
    QCoreApplication::postEvent(this, new worker_message(WM_APP_DONE, QString()));
}

void CCreateSfxDlg::pass_pause_gate()
{
    std::unique_lock lock(pause_mutex_);
    // The predicate guards against spurious wakeups and returns at once when not paused.
    pause_changed_.wait(lock, [this] { return !paused_; });
}

bool CCreateSfxDlg::event(QEvent* e)
{
    switch (int(e->type())) {
    case WM_APP_FILE: on_file(static_cast<worker_message*>(e)->text()); return true;
    case WM_APP_FAILED: on_failed(static_cast<worker_message*>(e)->text()); return true;
    case WM_APP_CREATED: on_created(); return true;
    case WM_APP_DONE: on_done(); return true;
    default: return CDialogVN::event(e);
    }
}

// The row shows the text after the last '/', and every row uses the first file's icon.
void CCreateSfxDlg::on_file(const QString& path)
{
    CListCtrlVN* rows = list();
    const int row = rows->InsertItem(rows->GetItemCount(), path.mid(path.lastIndexOf(QLatin1Char('/')) + 1),
                                     first_file_icon(*files_));
    rows->SetItemText(row, 1, QStringLiteral("Processing..."));
    rows->scrollToItem(rows->topLevelItem(row));
}

// The last row belongs to the file being processed because on_file ran for it first. The error
// count rises even when no row exists.
void CCreateSfxDlg::on_failed(const QString& text)
{
    CListCtrlVN* rows = list();
    if (rows->GetItemCount() > 0)
        rows->SetItemText(rows->GetItemCount() - 1, 1, text);
    ++errors_;
    control<QLabel>(IDC_ERRORS)->setText(QString::number(errors_));
    control<QLabel>(IDC_SUMMARY)->setText(QStringLiteral("An error occurred."));
}

void CCreateSfxDlg::on_created()
{
    CListCtrlVN* rows = list();
    if (rows->GetItemCount() > 0)
        rows->SetItemText(rows->GetItemCount() - 1, 1, QStringLiteral("Ready."));
    ++created_;
    control<QLabel>(IDC_OBJECTS)->setText(QString::number(created_));
}

// The join is short because the done message is the worker's last step. Afterwards worker_ is not
// joinable, so the button closes the window. A run faster than the first tick still shows 00:00:01
// rather than zero.
void CCreateSfxDlg::on_done()
{
    control<QPushButton>(IDOK)->setText(QStringLiteral("&Close"));
    if (worker_.joinable())
        worker_.join();
    clock_.stop();
    auto* time = control<QLabel>(IDC_TIME);
    if (time->text() == QLatin1String("00:00:00"))
        time->setText(QStringLiteral("00:00:01"));
}

void CCreateSfxDlg::on_tick()
{
    control<QLabel>(IDC_TIME)->setText(clock_text(started_.elapsed() / 1000));
}

// OK and Cancel both come here: they close once the worker has ended, and otherwise they ask
// whether to stop it.
void CCreateSfxDlg::stop_or_close()
{
    if (!worker_.joinable()) {
        CDialogVN::OnOK();
        return;
    }
    // The worker waits before its next file while the question is open.
    {
        std::lock_guard lock(pause_mutex_);
        paused_ = true;
    }
    // Only Yes sets stop_. Either answer clears the pause and wakes the worker.
    if (msgbox(this, QStringLiteral("Stop process. Are you sure?"), QString(), mb::yes_no | mb::icon_question) ==
        mb::id_yes)
        stop_ = true;
    {
        std::lock_guard lock(pause_mutex_);
        paused_ = false;
    }
    pause_changed_.notify_all();
}

void CCreateSfxDlg::OnOK()
{
    stop_or_close();
}

void CCreateSfxDlg::OnCancel()
{
    stop_or_close();
}
