#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "varn32ctrl/dialog_vn.h"

class QFile;
class bounded_http_get;

// The update check: compares the installed version text with the one the update server
// publishes and, when they differ and the user agrees, downloads the installer in the
// "Updater" window, checks it against the SHA-256 checksum the server publishes beside it
// ("<installer address>.sha256", the sha256sum format), keeps it under a name the user chooses
// and hands it to the desktop's opener. Only https addresses are used, with the certificate
// checked; plain http only for this computer (loopback), as for tests and local mirrors.
class VARN32CTRL_API CUpdaterDlgVN : public CDialogVN {
    Q_OBJECT
public:
    enum : int { IDD = 2039, IDC_LOG = 2066, IDC_PROGRESS = 2022 };
    // Status codes of a download and the lines they write (string ids: code + 105).
    enum : int {
        status_finding = 1,
        status_connecting = 2,
        status_redirecting = 3,
        status_begin_download = 4,
        status_downloading = 5,   // only moves the progress bar
        status_end_download = 6,
        status_sending_request = 11,
    };
    static constexpr int status_text_base = 105;
    // The largest installer taken; a larger one is refused.
    static constexpr qint64 max_download_bytes = qint64(512) << 20;
    // The largest version text taken from the server.
    static constexpr qint64 max_version_bytes = 1023;
    // The time the version text, and the checksum, may take as a whole, and the installer's
    // download (redirects included); past it the request ends with a message. Tests shorten
    // them.
    static int request_deadline_ms;
    static int download_deadline_ms;

    // Returns true exactly when a verified installer was handed to the desktop's opener (the
    // caller then quits). Shows every message itself.
    static bool CheckForUpdates(QWidget* parent, const QString& local_version_file, const QString& info_address,
                                const QString& installer_address, bool save_as);

    // The address of the installer's checksum file.
    static QString checksum_address(const QString& installer_address);
    // Whether the program talks to that address: https, or http to a loopback host.
    static bool address_allowed(const QUrl& url);
    // The status line text of a code (code + 105 in the string table), "???" beyond the table.
    static QString status_text(int code);
    // The 64 hex digits at the start of a checksum file (sha256sum's "<hex>  <name>"), in lower
    // case; empty when the text does not start with them.
    static QByteArray parse_checksum(const QByteArray& text);
    // The SHA-256 of a file in lower-case hex; empty when it cannot be read.
    static QByteArray file_checksum(const QString& path);

    explicit CUpdaterDlgVN(const QString& installer_address, QWidget* parent = nullptr);
    ~CUpdaterDlgVN() override;

    // After the run: whether a complete download matched its checksum, its path and checksum.
    bool succeeded() const { return success_; }
    QString downloaded_path() const { return path_; }
    QByteArray checksum() const { return checksum_; }
    // Whether a download is under way (Cancel then stops it instead of closing).
    bool downloading() const;
    // Percent shown by the progress bar.
    int progress() const;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    bool event(QEvent* event) override;

private:
    void build_template();
    void start_download();
    // announce: the log says "Sending request..." with the address.
    void request(const QUrl& url, qint64 max_body, int deadline_ms, bool announce = true);
    void on_checksum_reply(const QString& error);
    void on_installer_head();
    void on_installer_data(const QByteArray& data);
    void on_installer_reply(const QString& error);
    void report(int code, const QString& text);
    void append_line(const QString& line);
    void fail(const QString& reason);
    void finish();

    QString installer_address_;
    QString path_;
    QByteArray checksum_;
    bool success_ = false;
    bool cancelled_ = false;
    bool finishing_ = false;
    QPointer<bounded_http_get> get_;
    QByteArray checksum_text_;
    QFile* file_ = nullptr;
    QByteArray expected_;
    qint64 received_ = 0;
    qint64 total_ = 0;   // the installer's announced size, 0 when unknown
};
