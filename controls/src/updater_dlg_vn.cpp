// The "Updater" window: the installer's download with its status log, progress and Cancel, and
// the check of the download against its published checksum.
#include "varn32ctrl/updater_dlg_vn.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryFile>

#include "bounded_http_get.h"
#include "varn32ctrl/resize_ctrl.h"
#include "varn32qt/message_boxes.h"

namespace {

// Posted by the download when it has ended, one way or the other.
constexpr QEvent::Type download_finished_event = QEvent::Type(0x8000 + 1);
// Cap on the checksum reply's body: a hash line is short, so a larger answer is not read in full.
constexpr qint64 max_checksum_bytes = 4096;
// The status log is emptied when it grows past this (the edit's capacity).
constexpr int max_log_chars = 30000;

// Indexed from 1 by status_text; the last entry is also the text for any code outside the list.
const char* const status_texts[] = {
    "Finding resource...", "Connecting...", "Redirecting...", "Begin download data", "Downloading data...",
    "End download data", "Begin download components", "Installing components...", "End download components",
    "Using cached copy...", "Sending request...", "Class ID available", "MIME type available",
    "Cache filename available", "Begin sync operation", "End sync operation", "Begin upload data",
    "Uploading data...", "End upload data", "Protocol class ID", "Encoding...", "Verfied MIME type available",
    "Class install location", "Decoding...", "???",
};

// The installer's own file name, for the temporary file and the log.
QString file_name_of(const QUrl& url)
{
    // Only the URL's path is used, so a query string never becomes part of the name;
    // "/dl/setup-2.exe?x=1" gives "setup-2.exe", and a path ending in "/" gives "setup".
    const QString name = QFileInfo(url.path()).fileName();
    return name.isEmpty() ? QStringLiteral("setup") : name;
}

// What went wrong with a request that has ended, empty when it brought a 200 answer.
QString reply_error_text(const bounded_http_get& get, const QString& error)
{
    // A transport error from the request takes precedence over the HTTP status.
    if (!error.isEmpty())
        return error;
    if (get.status() != 200)
        return QStringLiteral("The server answered %1 %2.").arg(get.status()).arg(QString::fromLatin1(get.reason()));
    return {};
}

} // namespace

// The checksum's request is allowed one minute; the installer's download is allowed one hour.
int CUpdaterDlgVN::request_deadline_ms = 60 * 1000;
int CUpdaterDlgVN::download_deadline_ms = 60 * 60 * 1000;

// --- Rules ------------------------------------------------------------------------------------

QString CUpdaterDlgVN::checksum_address(const QString& installer_address)
{
    // The checksum is looked up beside the installer: ".../setup.exe" gives
    // ".../setup.exe.sha256".
    return installer_address + QStringLiteral(".sha256");
}

bool CUpdaterDlgVN::address_allowed(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    // A host name other than localhost makes a null address here, so plain http to a named remote
    // host is refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString CUpdaterDlgVN::status_text(int code)
{
    const int count = int(sizeof status_texts / sizeof status_texts[0]);
    return QString::fromLatin1(code >= 1 && code <= count ? status_texts[code - 1] : status_texts[count - 1]);
}

QByteArray CUpdaterDlgVN::parse_checksum(const QByteArray& text)
{
    // Only the first 64 characters count, lowercased so that upper-case hex digits are accepted. A
    // text shorter than 64 is refused.
    const QByteArray head = text.left(64).toLower();
    if (head.size() != 64)
        return {};
    for (char c : head)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    // The digits end there: a blank, a line end or nothing follows.
    if (text.size() > 64 && !QByteArrayView(" \t\r\n").contains(text[64]))
        return {};
    // For example, 64 hex digits followed by "  setup.exe" or by a newline are accepted, but a
    // 65th hex digit or a letter right after them makes the result empty.
    return head;
}

QByteArray CUpdaterDlgVN::file_checksum(const QString& path)
{
    QFile file(path);
    // An empty result on an open or read failure can never equal a parsed checksum, because
    // parse_checksum never returns an empty value for a text it accepts.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    // The result is lowercase hex, the same form as parse_checksum's, so the two compare byte for
    // byte.
    return hash.result().toHex();
}

// --- The window -------------------------------------------------------------------------------

CUpdaterDlgVN::CUpdaterDlgVN(const QString& installer_address, QWidget* parent)
    : CDialogVN(IDD, parent), installer_address_(installer_address)
{
    set_resizable(true);
    build_template();
}

CUpdaterDlgVN::~CUpdaterDlgVN()
{
    // The dialog can be destroyed mid-download: the request is cancelled and a half-written
    // installer is removed. After a success file_ is already null, so the verified file stays on
    // disk.
    if (get_)
        get_->cancel();
    if (file_) {
        file_->remove();
        delete file_;
    }
}

void CUpdaterDlgVN::build_template()
{
    setWindowTitle(QStringLiteral("Updater"));
    const dialog_units du(this);
    auto* log = place(du, new QPlainTextEdit(this), IDC_LOG, 7, 7, 236, 62);
    log->setReadOnly(true);
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    place(du, new QProgressBar(this), IDC_PROGRESS, 7, 75, 180, 12);
    place(du, new QPushButton(QStringLiteral("&Cancel"), this), IDCANCEL, 193, 74, 50, 14);
    set_client_size(du.size(250, 95));
}

bool CUpdaterDlgVN::OnInitDialog()
{
    // The base setup runs first so that the controls and the resizer exist before they are used.
    CDialogVN::OnInitDialog();
    if (CResizeCtrl* resize = resize_ctrl()) {
        resize->Add(IDC_LOG, 0, 0, 100, 100);
        resize->Add(IDC_PROGRESS, 0, 100, 100, 0);
        resize->Add(IDCANCEL, 100, 100, 0, 0);
        resize->SetGripEnabled(true);
        resize->SetMinimumTrackingSize();
    }
    auto* bar = control<QProgressBar>(IDC_PROGRESS);
    bar->setRange(0, 100);
    bar->setValue(0);
    // Each time the dialog opens, the outcome is reset before the download starts, so path_ is set
    // again only by a verified download.
    cancelled_ = false;
    path_.clear();
    start_download();
    return true;
}

bool CUpdaterDlgVN::downloading() const
{
    return !get_.isNull();
}

int CUpdaterDlgVN::progress() const
{
    return control<QProgressBar>(IDC_PROGRESS)->value();
}

void CUpdaterDlgVN::append_line(const QString& line)
{
    auto* log = control<QPlainTextEdit>(IDC_LOG);
    // When the whole log plus the new line would pass the cap, the log is emptied first. With
    // 29,990 characters and a 20-character line it is cleared, and then the line is added.
    if (log->document()->characterCount() + line.size() > max_log_chars)
        log->clear();
    QTextCursor end(log->document());
    end.movePosition(QTextCursor::End);
    end.insertText(line + QLatin1Char('\n'));
    // The log is kept scrolled to its newest line.
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
}

void CUpdaterDlgVN::report(int code, const QString& text)
{
    // status_downloading is reported for every data chunk, so it is left out of the log to keep it
    // from flooding.
    if (code != status_downloading)
        append_line(status_text(code) + QLatin1Char(' ') + text);
}

void CUpdaterDlgVN::start_download()
{
    const QUrl installer(installer_address_);
    // The address is checked before any request is made; a refused address goes straight to fail,
    // which still ends the dialog through the posted event.
    if (!address_allowed(installer)) {
        fail(QStringLiteral("The update address is refused: only https, or http to this computer."));
        return;
    }
    report(status_finding, installer.host());
    report(status_connecting, installer.host());
    // checksum_text_ collects the reply's body chunks and is parsed only when the request has
    // finished.
    checksum_text_.clear();
    // The checksum's request is named for what it is: "Sending request..." is the installer's.
    const QUrl checksum(checksum_address(installer_address_));
    append_line(QStringLiteral("Fetching the checksum... ") + checksum.toString());
    // The checksum's request is not announced (announce is false), so it does not log "Sending
    // request...".
    request(checksum, max_checksum_bytes, request_deadline_ms, false);
    connect(get_, &bounded_http_get::body_data, this, [this](const QByteArray& data) { checksum_text_ += data; });
    connect(get_, &bounded_http_get::finished, this, &CUpdaterDlgVN::on_checksum_reply);
    get_->start();
}

void CUpdaterDlgVN::request(const QUrl& url, qint64 max_body, int deadline_ms, bool announce)
{
    http_limits limits;
    limits.max_body = max_body;
    limits.deadline_ms = deadline_ms;
    // get_ holds one request at a time, and each handler below reads its status through get_. The
    // previous request must already be released, or this pointer would replace it.
    get_ = new bounded_http_get(url, limits, &CUpdaterDlgVN::address_allowed, this);
    connect(get_, &bounded_http_get::redirected, this,
            [this](const QUrl& target) { report(status_redirecting, target.toString()); });
    if (announce)
        report(status_sending_request, url.toString());
}

void CUpdaterDlgVN::on_checksum_reply(const QString& finish_error)
{
    // Once finish has run, any late signal is ignored, so the dialog ends only once.
    if (finishing_)
        return;
    // The error is read while get_ still points at the finished request, before the request is
    // released below.
    const QString error = reply_error_text(*get_, finish_error);
    if (!error.isEmpty()) {
        fail(QStringLiteral("The update's checksum is not available: %1").arg(error));
        return;
    }
    expected_ = parse_checksum(checksum_text_);
    get_->deleteLater();
    get_ = nullptr;
    if (expected_.isEmpty()) {
        fail(QStringLiteral("The update's checksum could not be read."));
        return;
    }

    const QUrl installer(installer_address_);
    // The template's Xs are replaced by the temporary file for uniqueness, and the installer's own
    // name is kept at the end.
    file_ = new QTemporaryFile(QDir(QDir::tempPath()).filePath(QStringLiteral("quenderlock-update-XXXXXX-") +
                                                                  file_name_of(installer)));
    // Auto-remove is off so that deleting the QTemporaryFile object after a success leaves the
    // file on disk at path_. On failure, fail removes it explicitly.
    static_cast<QTemporaryFile*>(file_)->setAutoRemove(false);
    if (!file_->open(QIODevice::WriteOnly)) {
        delete file_;
        file_ = nullptr;
        fail(QStringLiteral("Unable to create a temporary file."));
        return;
    }
    received_ = 0;
    total_ = 0;
    // The size limit is checked here, with its own message, before the request's own.
    request(installer, max_download_bytes + 1, download_deadline_ms);
    connect(get_, &bounded_http_get::head_received, this, &CUpdaterDlgVN::on_installer_head);
    connect(get_, &bounded_http_get::body_data, this, &CUpdaterDlgVN::on_installer_data);
    connect(get_, &bounded_http_get::finished, this, &CUpdaterDlgVN::on_installer_reply);
    get_->start();
}

void CUpdaterDlgVN::on_installer_head()
{
    // A non-200 answer is left to on_installer_reply, which reports the status as the error.
    if (get_->status() != 200)
        return;
    // A larger installer than any of ours is refused before it is read.
    total_ = qMax<qint64>(get_->content_length(), 0);
    if (total_ > max_download_bytes) {
        // The shift converts bytes to megabytes; a 100 MB limit (104,857,600 bytes) shows as 100.
        fail(QStringLiteral("The download is larger than %1 MB.").arg(max_download_bytes >> 20));
        return;
    }
    report(status_begin_download, get_->url().toString());
}

void CUpdaterDlgVN::on_installer_data(const QByteArray& data)
{
    if (finishing_ || !file_)
        return;
    // Only a 200 answer is the installer.
    if (get_->status() != 200)
        return;
    received_ += data.size();
    // This running count also stops a server that sends more than it announced, or that announced
    // no length.
    if (received_ > max_download_bytes) {
        fail(QStringLiteral("The download is larger than %1 MB.").arg(max_download_bytes >> 20));
        return;
    }
    // A short write fails the download rather than leaving a truncated file for the checksum step.
    if (file_->write(data) != data.size()) {
        fail(QStringLiteral("Unable to write the download: %1").arg(file_->errorString()));
        return;
    }
    report(status_downloading, QString());
    if (total_ > 0)
        control<QProgressBar>(IDC_PROGRESS)->setValue(int(qMin<qint64>(received_, total_) * 100 / total_));
}

void CUpdaterDlgVN::on_installer_reply(const QString& finish_error)
{
    if (finishing_)
        return;
    const QString error = reply_error_text(*get_, finish_error);
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    report(status_end_download, QString());
    // The name is read now, because file_ is deleted after the check.
    const QString path = file_->fileName();
    // The file is flushed and closed before it is hashed by path. If the flush fails, the checksum
    // becomes empty and the download is refused as a mismatch.
    const bool flushed = file_->flush();
    file_->close();
    const QByteArray actual = flushed ? file_checksum(path) : QByteArray();
    if (actual != expected_) {
        fail(QStringLiteral("Checksum mismatch: the download was refused."));
        return;
    }
    append_line(QStringLiteral("Checksum verified (SHA-256)."));
    delete file_;
    file_ = nullptr;
    // path_ is set only here, and that is what event reads as success.
    path_ = path;
    checksum_ = expected_;
    get_->deleteLater();
    get_ = nullptr;
    finish();
}

void CUpdaterDlgVN::fail(const QString& reason)
{
    if (finishing_)
        return;
    if (!reason.isEmpty())
        append_line(reason);
    if (get_) {
        // Disconnecting first keeps the cancelled request's later signals away from the handlers
        // above.
        get_->disconnect(this);
        get_->cancel();
        get_->deleteLater();
        get_ = nullptr;
    }
    if (file_) {
        file_->close();
        file_->remove();
        delete file_;
        file_ = nullptr;
    }
    // An empty path_ tells event that the download failed, whatever had been set before.
    path_.clear();
    finish();
}

void CUpdaterDlgVN::finish()
{
    finishing_ = true;
    // The end is posted rather than called directly, so EndDialog runs from the event loop after
    // the current request's signal handler has returned.
    QCoreApplication::postEvent(this, new QEvent(download_finished_event));
}

void CUpdaterDlgVN::OnCancel()
{
    // A cancel during the download goes through fail with an empty reason (the log line is written
    // just above). It therefore ends like any failure: with the "Download failed." box and
    // IDCANCEL.
    if (get_ && !finishing_) {
        cancelled_ = true;
        append_line(QStringLiteral("Download canceled."));
        fail(QString());
        return;
    }
    // While the posted end is pending, Cancel does nothing, because the event closes the dialog.
    if (!finishing_)
        EndDialog(IDCANCEL);
}

bool CUpdaterDlgVN::event(QEvent* e)
{
    if (e->type() != download_finished_event)
        return CDialogVN::event(e);
    // success_ is stored for callers: true only when on_installer_reply verified the file and set
    // path_.
    success_ = !path_.isEmpty();
    if (!success_)
        msgbox(this, QStringLiteral("Download failed."), QString(), mb::ok | mb::icon_error);
    EndDialog(success_ ? IDOK : IDCANCEL);
    return true;
}
