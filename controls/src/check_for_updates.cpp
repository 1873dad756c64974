// The update check: the installed version text against the server's, then the download in the
// "Updater" window, the chosen file name and the hand-over of the verified installer.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QUrl>
#include <cstdio>
#include <optional>

#include "bounded_http_get.h"
#include "varn32/files.h"
#include "varn32ctrl/updater_dlg_vn.h"
#include "varn32qt/file_dialogs.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/shell_open.h"

namespace {

const QString maker_web_site = QStringLiteral("https://www.quenderlock.org/");

// The first line of the installed version file; nothing when it cannot be opened.
std::optional<QString> read_local_version(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QString line = QString::fromUtf8(file.readLine(4096));
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

// The server's version text: the whole answer of a 200 response, read as UTF-8. Nothing when
// the server cannot be reached, answers otherwise, answers nothing or more than a version text
// could be, the address is refused, the answer takes longer than its deadline or the user
// cancels the wait (possible from the start: a server may send nothing, or a byte now and
// then).
std::optional<QString> fetch_remote_version(QWidget* parent, const QString& address, const QString& local_version,
                                           bool& cancelled)
{
    cancelled = false;
    const QUrl url(address);
    if (!CUpdaterDlgVN::address_allowed(url))
        return std::nullopt;
    http_limits limits;
    limits.max_body = CUpdaterDlgVN::max_version_bytes;
    limits.deadline_ms = CUpdaterDlgVN::request_deadline_ms;
    bounded_http_get get(url, limits, &CUpdaterDlgVN::address_allowed);
    get.set_header("User-Agent", QStringLiteral("CheckForUpdates (%1)").arg(local_version).toUtf8());
    QByteArray text;
    QString error;
    QEventLoop loop;
    QObject::connect(&get, &bounded_http_get::body_data, &loop, [&text](const QByteArray& data) { text += data; });
    QObject::connect(&get, &bounded_http_get::finished, &loop, [&](const QString& e) {
        error = e;
        loop.quit();
    });
    QProgressDialog wait(QStringLiteral("Checking for updates..."), QStringLiteral("&Cancel"), 0, 0, parent);
    wait.setWindowTitle(QStringLiteral("Updater"));
    wait.setMinimumDuration(0);
    wait.setWindowModality(Qt::WindowModal);
    QObject::connect(&wait, &QProgressDialog::canceled, &loop, [&] {
        cancelled = true;
        get.cancel();
        loop.quit();
    });
    get.start();
    wait.show();
    if (!get.done())
        loop.exec();
    wait.reset();
    if (cancelled || !error.isEmpty() || get.status() != 200 || text.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(text);
}

// Moves the download to the chosen path, replacing a file there; a copy where a rename cannot
// go (another file system), the target replaced only once the copy is complete.
bool move_download(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (std::rename(source.constData(), target.constData()) == 0)
        return true;
    return silent_copy_file(to_u16(from), to_u16(to), false);
}

} // namespace

bool CUpdaterDlgVN::CheckForUpdates(QWidget* parent, const QString& local_version_file, const QString& info_address,
                                    const QString& installer_address, bool save_as)
{
    const std::optional<QString> local = read_local_version(local_version_file);
    if (!local) {
        msgbox(parent, QStringLiteral("Unable to locate\n%1").arg(local_version_file), QString(), mb::ok | mb::icon_error);
        return false;
    }

    bool cancelled = false;
    const std::optional<QString> remote = fetch_remote_version(parent, info_address, *local, cancelled);
    if (cancelled)
        return false;
    if (!remote) {
        const int answer = msgbox(parent,
                                  QStringLiteral("Unable to locate the remote file on the server.\nPlease make sure you "
                                                 "are connected to the internet.\n\nWould you like to visit our website?"),
                                  QString(), mb::yes_no | mb::icon_question);
        if (answer == mb::id_yes)
            open_browser_to(maker_web_site);
        return false;
    }
    if (*remote == *local) {
        msgbox(parent, QStringLiteral("No updates available."), QString(), mb::ok | mb::icon_information);
        return false;
    }
    if (msgbox(parent, QStringLiteral("New update is available. Download the update now?"), QString(),
               mb::ok_cancel | mb::icon_question) != mb::id_ok)
        return false;

    // The installer is the Debian package; it is offered under its own name.
    QString chosen = QFileInfo(QUrl(installer_address).path()).fileName();
    if (chosen.isEmpty())
        chosen = QStringLiteral("quenderlock_setup.deb");
    if (save_as && !browse_saveas_filename(parent, QString(), {{QStringLiteral("Debian packages"), QStringLiteral("*.deb")}},
                                           0, QStringLiteral(".deb"), chosen))
        return false;

    CUpdaterDlgVN updater(installer_address, parent);
    updater.DoModal();
    if (!updater.succeeded())
        return false;
    QString path = updater.downloaded_path();

    if (save_as) {
        if (!move_download(path, chosen)) {
            msgbox(parent,
                   QStringLiteral("Unable to save\n%1\nas\n%2\n\nPlease make sure the path exists.").arg(path, chosen),
                   QString(), mb::ok | mb::icon_error);
            QFile::remove(path);
            return false;
        }
        QFile::remove(path);
        path = chosen;
    }

    if (msgbox(parent, QStringLiteral("Would you like to install the update now?"), QString(),
               mb::yes_no | mb::icon_question) != mb::id_yes)
        return false;
    // Only the file that matched the published checksum is handed over.
    if (file_checksum(path) != updater.checksum()) {
        msgbox(parent, QStringLiteral("The saved update no longer matches its checksum:\n%1").arg(path), QString(),
               mb::ok | mb::icon_error);
        return false;
    }
    // The desktop's opener gives a package to its software installer.
    return open_browser_to(path);
}
