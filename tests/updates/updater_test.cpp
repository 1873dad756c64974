/*
 * Runs the updater's whole update check against a local_http_server on 127.0.0.1. The fixture
 * writes a version file, points TMPDIR at a folder of its own, answers the save dialog and every
 * message box through test hooks, and watches windows through an application event filter. The
 * filter clicks Cancel on the wait dialog when asked, runs during_download_ once the updater
 * window is up, and saves the window's log and progress as it hides. Each test sets routes on the
 * server, calls check(), then compares the message boxes, the requests, the saved file, the
 * leftover temporary files and the opener.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "fake_opener.h"
#include "gui_test_support.h"
#include "local_http_server.h"
#include "varn32ctrl/updater_dlg_vn.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/shell_open.h"

namespace {

// These paths are the routes publish sets up; the checksum is always looked for at the installer's
// path plus ".sha256".
const QByteArray info_path = "/redist/q/quenderlock/checkforupdate.dat";
const QByteArray installer_path = "/redist/q/quenderlock/quenderlock_setup.deb";
const QByteArray checksum_path = installer_path + ".sha256";
// Written to the version file in SetUp. The updater sends it in its User-Agent and compares it
// with the remote text byte for byte.
const QString local_version = QStringLiteral("Version 0.9 beta");

// A fixed pattern whose hash changes if any byte is lost or moved. For example, i = 1 gives 131
// and i = 2 gives 262 & 0xFF = 6. The i / 977 term shifts the pattern so it does not repeat every
// 256 bytes.
QByteArray installer_bytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 977) & 0xFF);
    return bytes;
}

QByteArray sha256_line(const QByteArray& bytes)
{
    // The sha256sum line format: 64 lowercase hex digits, two spaces, then the file name.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "  quenderlock_setup.deb\n";
}

// One update check against the test's own server, with its answers to the boxes and the save
// dialog, and what the updater window showed before it closed.
class update_check : public QObject, public ::testing::Test {
protected:
    // The save dialog answerer logs every request and gives chosen_ as the path, unless
    // cancel_save_ makes the dialog report a cancel. Message boxes accept the update offer, answer
    // the install question with install_answer_, and decline the website offer, so only an
    // installer can reach the opener.
    void SetUp() override
    {
        old_tmpdir_ = qgetenv("TMPDIR");
        // Temporary download files land in temp_, so leftovers() can show whether a failed or
        // finished download cleaned up.
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
        version_file_ = QDir(dir_.path()).filePath(QStringLiteral("program.dat"));
        QFile file(version_file_);
        file.open(QIODevice::WriteOnly);
        file.write(local_version.toUtf8() + "\n");
        chosen_ = QDir(dir_.path()).filePath(QStringLiteral("quenderlock_setup.deb"));
        varn32qt_testing::set_dialog_answerer([this](const varn32qt_testing::dialog_request& r, QStringList& out) {
            save_requests_.push_back(r);
            if (cancel_save_)
                return false;
            out = {chosen_};
            return true;
        });
        boxes_.answer = [this](const varn32qt_testing::message_box_request& r) {
            if (r.text.startsWith(QStringLiteral("New update")))
                return mb::id_ok;
            if (r.text.startsWith(QStringLiteral("Would you like to install")))
                return install_answer_;
            if (r.text.startsWith(QStringLiteral("Unable to locate the remote")))
                return mb::id_no;
            return mb::id_ok;
        };
        qApp->installEventFilter(this);
    }
    // What the updater window shows as it closes; the test's own actions once it is up.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Every progress dialog that shows counts as a wait for the version file. The cancel is
        // queued with a zero delay so it runs after the dialog has finished showing.
        if (auto* wait = qobject_cast<QProgressDialog*>(watched); wait && e->type() == QEvent::Show) {
            ++version_waits_;
            if (cancel_version_wait_)
                QTimer::singleShot(0, wait, [wait] {
                    keep_screenshot(*wait, QStringLiteral("updater_checking"));
                    if (auto* button = wait->findChild<QPushButton*>())
                        button->click();
                });
        }
        // The updater window is gone by the time check returns, so its log and progress are copied
        // on Hide. during_download_ is queued so it runs with the window already visible.
        if (auto* dialog = qobject_cast<CUpdaterDlgVN*>(watched)) {
            if (e->type() == QEvent::Show && during_download_)
                QTimer::singleShot(0, dialog, [this, dialog] { during_download_(dialog); });
            if (e->type() == QEvent::Hide) {
                updater_log_ = dialog->control<QPlainTextEdit>(CUpdaterDlgVN::IDC_LOG)->toPlainText();
                updater_progress_ = dialog->progress();
            }
        }
        return false;
    }

    void TearDown() override
    {
        qApp->removeEventFilter(this);
        // The deadlines are static and some tests shorten them; restoring them here keeps later
        // tests at the values the program started with.
        CUpdaterDlgVN::request_deadline_ms = saved_request_deadline_;
        CUpdaterDlgVN::download_deadline_ms = saved_download_deadline_;
        varn32qt_testing::set_dialog_answerer({});
        qputenv("TMPDIR", old_tmpdir_);
    }

    void publish(const QByteArray& version, const QByteArray& installer, const QByteArray& checksum_file)
    {
        server_.route(info_path, {200, version});
        server_.route(installer_path, {200, installer});
        server_.route(checksum_path, {200, checksum_file});
    }

    // Blocks until the updater has finished. The tests expect true only when a download was saved
    // and the install question was answered yes.
    bool check(bool save_as = true)
    {
        return CUpdaterDlgVN::CheckForUpdates(nullptr, version_file_, server_.url(QString::fromLatin1(info_path)),
                                              server_.url(QString::fromLatin1(installer_path)), save_as);
    }

    // Nothing of a download is left in the temporary folder.
    QStringList leftovers() const { return QDir(temp_.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    QTemporaryDir dir_;
    QTemporaryDir temp_;
    QByteArray old_tmpdir_;
    QString version_file_;
    QString chosen_;
    bool cancel_save_ = false;
    bool cancel_version_wait_ = false;
    int version_waits_ = 0;
    // Captured when the fixture is built, before any test body can change the statics.
    const int saved_request_deadline_ = CUpdaterDlgVN::request_deadline_ms;
    const int saved_download_deadline_ = CUpdaterDlgVN::download_deadline_ms;
    int install_answer_ = mb::id_yes;
    std::vector<varn32qt_testing::dialog_request> save_requests_;
    std::function<void(CUpdaterDlgVN*)> during_download_;
    QString updater_log_;
    int updater_progress_ = -1;
    // The server lives as long as the fixture, so a route set in one step of a test still answers
    // in the next.
    local_http_server server_;
    message_box_log boxes_;
    // Collects the addresses the program hands on to be opened, read back through opened().
    fake_opener opener_;
};

} // namespace

TEST(UpdaterRules, AddressesTheProgramTalksTo)
{
    // https is allowed to any host; plain http only to loopback addresses (127.x.x.x, localhost,
    // ::1); other schemes and text that is not an address are refused.
    const std::pair<const char*, bool> cases[] = {
        {"https://www.quenderlock.org/redist/q/quenderlock/checkforupdate.dat", true},
        {"https://203.0.113.7/x", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.8.9.10/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:99/x", true},
        {"http://www.quenderlock.org/x", false},
        {"http://192.168.1.1/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"not an address", false},
    };
    for (const auto& [address, allowed] : cases)
        EXPECT_EQ(CUpdaterDlgVN::address_allowed(QUrl(QString::fromLatin1(address))), allowed) << address;
}

TEST(UpdaterRules, ChecksumFileAndStatusTexts)
{
    // A checksum must be exactly 64 hex digits, with an optional name after it. Uppercase digits
    // come back in lowercase, and 63, 65 or non-hex characters give an empty result.
    const QByteArray hex = QByteArray(64, 'a');
    EXPECT_EQ(CUpdaterDlgVN::parse_checksum(hex), hex);
    EXPECT_EQ(CUpdaterDlgVN::parse_checksum(QByteArray(64, 'F') + "  setup.exe\n"), QByteArray(64, 'f'));
    EXPECT_TRUE(CUpdaterDlgVN::parse_checksum(QByteArray(63, 'a')).isEmpty());
    EXPECT_TRUE(CUpdaterDlgVN::parse_checksum(QByteArray(64, 'g')).isEmpty());
    EXPECT_TRUE(CUpdaterDlgVN::parse_checksum(QByteArray(65, 'a')).isEmpty());
    EXPECT_TRUE(CUpdaterDlgVN::parse_checksum("<html>not found</html>").isEmpty());

    EXPECT_EQ(CUpdaterDlgVN::status_text(1), QStringLiteral("Finding resource..."));
    EXPECT_EQ(CUpdaterDlgVN::status_text(22), QStringLiteral("Verfied MIME type available"));
    EXPECT_EQ(CUpdaterDlgVN::status_text(25), QStringLiteral("???"));
    EXPECT_EQ(CUpdaterDlgVN::status_text(99), QStringLiteral("???"));
}

TEST_F(update_check, SameVersionSaysNoUpdate)
{
    publish(local_version.toUtf8(), "x", sha256_line("x"));
    EXPECT_FALSE(check());
    EXPECT_TRUE(boxes_.saw(QStringLiteral("No updates available.")));
    EXPECT_EQ(server_.last_user_agent, "CheckForUpdates (Version 0.9 beta)");
    // With equal versions, only the version file is requested; nothing is downloaded.
    EXPECT_EQ(server_.requests, QList<QByteArray>{info_path});
}

TEST_F(update_check, AnyDifferenceInTheVersionTextIsAnUpdate)
{
    // A trailing newline, a change of case or bytes that are not text all count as different, so
    // each one offers an update.
    for (const QByteArray& remote : {local_version.toUtf8() + "\n", QByteArray("version 0.9 beta"),
                                     QByteArray("\xff\xfe garbage"), QByteArray("Version 0.8")}) {
        boxes_.seen.clear();
        // Cancelling the save dialog ends each check after the offer, before any download request.
        cancel_save_ = true;
        publish(remote, "x", sha256_line("x"));
        EXPECT_FALSE(check());
        EXPECT_TRUE(boxes_.saw(QStringLiteral("New update is available. Download the update now?"))) << remote.toStdString();
    }
    // The cancelled save dialog stopped each before anything was downloaded.
    EXPECT_FALSE(server_.requests.contains(installer_path));
    EXPECT_FALSE(server_.requests.contains(checksum_path));
    ASSERT_FALSE(save_requests_.empty());
    EXPECT_EQ(save_requests_.back().kind, varn32qt_testing::dialog_kind::save_file);
    // The Debian package, offered under its own name.
    EXPECT_EQ(save_requests_.back().default_extension, QStringLiteral(".deb"));
    EXPECT_EQ(save_requests_.back().initial, QStringLiteral("quenderlock_setup.deb"));
    ASSERT_EQ(save_requests_.back().filters.size(), 1);
    EXPECT_EQ(save_requests_.back().filters[0].name, QStringLiteral("Debian packages"));
    EXPECT_EQ(save_requests_.back().filters[0].pattern, QStringLiteral("*.deb"));
}

TEST_F(update_check, NoAnswerFromTheServerOffersTheWebSite)
{
    const QString question = QStringLiteral(
        "Unable to locate the remote file on the server.\nPlease make sure you are connected to the internet.\n\n"
        "Would you like to visit our website?");
    // Missing file, a server error, an oversized answer, an empty one, a redirect loop.
    const http_route answers[] = {
        {404, "nope"},
        {500, "broken"},
        {200, QByteArray(4096, 'v')},
        {200, ""},
        {302, "", server_.url(QString::fromLatin1(info_path)).toLatin1()},
    };
    for (const http_route& answer : answers) {
        boxes_.seen.clear();
        server_.route(info_path, answer);
        EXPECT_FALSE(check());
        EXPECT_TRUE(boxes_.saw(question)) << answer.status;
    }
    // The website question is answered no, so nothing is opened.
    EXPECT_TRUE(opener_.opened().isEmpty());
}

TEST_F(update_check, MissingVersionFileIsNamed)
{
    version_file_ = QDir(dir_.path()).filePath(QStringLiteral("absent/program.dat"));
    EXPECT_FALSE(check());
    EXPECT_TRUE(boxes_.saw(QStringLiteral("Unable to locate\n%1").arg(version_file_)));
    // The version file is read before any network work: a missing one stops the check with no
    // request at all.
    EXPECT_TRUE(server_.requests.isEmpty());
}

TEST_F(update_check, NewerVersionIsDownloadedVerifiedSavedAndHandedOver)
{
    // 3 << 20 is 3145728 bytes, large enough for the log to show progress and the window to reach
    // 100.
    const QByteArray installer = installer_bytes(3 << 20);
    publish("Version 1.0", installer, sha256_line(installer));
    EXPECT_TRUE(check());

    QFile saved(chosen_);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), installer);
    // The handover to the opener is waited for instead of checked at once, since it may come after
    // check returns.
    EXPECT_TRUE(wait_until([&] { return !opener_.opened().isEmpty(); }, 10000));
    EXPECT_EQ(opener_.opened(), QStringList{QUrl::fromLocalFile(chosen_).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(updater_progress_, 100);
    for (const char* line : {"Finding resource... 127.0.0.1", "Connecting... 127.0.0.1", "Begin download data",
                             "End download data", "Checksum verified (SHA-256)."})
        EXPECT_TRUE(updater_log_.contains(QString::fromLatin1(line))) << line << "\n" << updater_log_.toStdString();
    // The log may not hold the "Downloading data..." line; the download is reported only by its
    // begin and end lines.
    EXPECT_FALSE(updater_log_.contains(QStringLiteral("Downloading data...")));
    // One "Sending request...", the installer's; the checksum's request says what it fetches.
    EXPECT_EQ(updater_log_.count(QStringLiteral("Sending request...")), 1) << updater_log_.toStdString();
    EXPECT_TRUE(updater_log_.contains(QStringLiteral("Fetching the checksum... "))) << updater_log_.toStdString();
    EXPECT_TRUE(boxes_.saw(QStringLiteral("Would you like to install the update now?")));
}

TEST_F(update_check, DeclinedInstallKeepsTheFileAndStartsNothing)
{
    install_answer_ = mb::id_no;
    const QByteArray installer = installer_bytes(1000);
    publish("Version 1.0", installer, sha256_line(installer));
    EXPECT_FALSE(check());
    EXPECT_TRUE(QFile::exists(chosen_));
    // Waits 200 ms so that any late handover would have shown up before the opener is checked.
    QThread::msleep(200);
    EXPECT_TRUE(opener_.opened().isEmpty());
}

TEST_F(update_check, FailedDownloadsLeaveNothingAndStartNothing)
{
    const QByteArray installer = installer_bytes(1 << 20);
    struct failing {
        const char* name;
        http_route installer;
        http_route checksum;
        const char* log_line;
    };
    // The cut case ends after 300000 of 1048576 bytes. The oversized case declares 600 << 20 bytes
    // and stalls after 1000. The redirect points at plain http on a non-loopback address. The cut
    // case's empty log line matches any log.
    const failing cases[] = {
        {"checksum mismatch", {200, installer}, {200, sha256_line("something else")}, "Checksum mismatch"},
        {"installer missing", {404, "gone"}, {200, sha256_line(installer)}, "404"},
        {"checksum missing", {200, installer}, {404, "gone"}, "checksum is not available"},
        {"checksum garbled", {200, installer}, {200, "<html>hello</html>"}, "checksum could not be read"},
        {"cut connection", {200, installer, {}, 300000}, {200, sha256_line(installer)}, ""},
        {"oversized", {200, installer, {}, -1, 1000, qint64(600) << 20}, {200, sha256_line(installer)}, "larger than"},
        {"refused redirect", {302, "", "http://192.0.2.1/setup.exe"}, {200, sha256_line(installer)}, "refused"},
    };
    for (const failing& c : cases) {
        boxes_.seen.clear();
        updater_log_.clear();
        server_.route(info_path, {200, "Version 1.0"});
        server_.route(installer_path, c.installer);
        server_.route(checksum_path, c.checksum);
        EXPECT_FALSE(check()) << c.name;
        EXPECT_TRUE(boxes_.saw(QStringLiteral("Download failed."))) << c.name;
        EXPECT_EQ(boxes_.caption_of(QStringLiteral("Download failed.")), QStringLiteral("Quenderlock")) << c.name;
        EXPECT_TRUE(updater_log_.contains(QString::fromLatin1(c.log_line))) << c.name << "\n" << updater_log_.toStdString();
        // A failure must remove both the chosen file and anything in the temporary folder.
        EXPECT_FALSE(QFile::exists(chosen_)) << c.name;
        EXPECT_TRUE(leftovers().isEmpty()) << c.name;
    }
    QThread::msleep(200);
    EXPECT_TRUE(opener_.opened().isEmpty());
}

TEST_F(update_check, CancelDuringTheDownload)
{
    const QByteArray installer = installer_bytes(4 << 20);
    publish("Version 1.0", installer, sha256_line(installer));
    // The server stalls after 1 << 20 of the 4 << 20 bytes, which is 25 percent, so progress can
    // reach 20 but the download never finishes before Cancel is clicked.
    server_.route(installer_path, {200, installer, {}, -1, 1 << 20});
    during_download_ = [](CUpdaterDlgVN* dialog) {
        ASSERT_TRUE(wait_until([dialog] { return dialog->progress() >= 20; }, 20000));
        dialog->resize(dialog->width() + 80, dialog->height() + 40);
        keep_screenshot(*dialog, QStringLiteral("updater_mid_download"));
        EXPECT_TRUE(dialog->downloading());
        dialog->control<QPushButton>(CDialogVN::IDCANCEL)->click();
    };
    EXPECT_FALSE(check());
    EXPECT_TRUE(updater_log_.contains(QStringLiteral("Download canceled.")));
    EXPECT_TRUE(boxes_.saw(QStringLiteral("Download failed.")));
    EXPECT_FALSE(QFile::exists(chosen_));
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(opener_.opened().isEmpty());
}

TEST(BrowserAddress, PathsAreWholeFileAddressesAndAnchorsGoApart)
{
    const struct {
        QString path;
        QString anchor;
        QString address;
    } cases[] = {
        {QStringLiteral("/tmp/setup#1.exe"), {}, QStringLiteral("file:///tmp/setup%231.exe")},
        {QStringLiteral("/tmp/a?b c%d.exe"), {}, QStringLiteral("file:///tmp/a%3Fb%20c%25d.exe")},
        {QStringLiteral("/tmp/it's;[x]@!$&()*+,=:.exe"), {},
         QStringLiteral("file:///tmp/it%27s%3B%5Bx%5D%40%21%24%26%28%29%2A%2B%2C%3D%3A.exe")},
        {QStringLiteral("/tmp/caf\u00e9"), {}, QStringLiteral("file:///tmp/caf%C3%A9")},
        // A name that is not UTF-8 keeps its byte (0xFF, carried as U+DCFF).
        {QStringLiteral("/tmp/x") + QChar(0xDCFF), {}, QStringLiteral("file:///tmp/x%FF")},
        {QStringLiteral("/opt/q#1/help/bookmarks.html"), QStringLiteral("topic-1000"),
         QStringLiteral("file:///opt/q%231/help/bookmarks.html#topic-1000")},
        {QStringLiteral("https://www.quenderlock.org/"), {}, QStringLiteral("https://www.quenderlock.org/")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(browser_address(c.path, c.anchor), c.address) << c.path.toStdString();
}

TEST_F(update_check, ASavePathWithAHashIsHandedOverWhole)
{
    // The # must reach the opener as %23, or the rest of the name would be read as a fragment.
    chosen_ = QDir(dir_.path()).filePath(QStringLiteral("setup#1.exe"));
    const QByteArray installer = installer_bytes(1000);
    publish("Version 1.0", installer, sha256_line(installer));
    EXPECT_TRUE(check());
    EXPECT_TRUE(wait_until([&] { return !opener_.opened().isEmpty(); }, 10000));
    ASSERT_EQ(opener_.opened().size(), 1);
    const QString handed = opener_.opened().first();
    EXPECT_TRUE(handed.endsWith(QStringLiteral("/setup%231.exe"))) << handed.toStdString();
    EXPECT_EQ(QUrl(handed).toLocalFile(), chosen_);
}

TEST_F(update_check, EndlessHeaderLinesAreCutOff)
{
    // With endless headers the server keeps writing filler lines while the client reads, stopping
    // at 64 MB.
    server_.route(info_path, {200, {}, {}, -1, -1, -1, http_abuse::endless_headers});
    EXPECT_FALSE(check());
    EXPECT_TRUE(boxes_.saw(QStringLiteral("Unable to locate the remote file on the server.\nPlease make sure you "
                                          "are connected to the internet.\n\nWould you like to visit our website?")));
    // The program left after a bounded head, long before the server's own end at 64 MB.
    EXPECT_TRUE(wait_until([&] { return server_.abused_client_left; }, 20000));
    // The client must have closed before half the server's own limit, 32 MB, was sent.
    EXPECT_LT(server_.abusive_bytes_sent, qint64(32) << 20);
}

TEST_F(update_check, AServerDrippingBytesMeetsTheDeadline)
{
    CUpdaterDlgVN::request_deadline_ms = 1500;
    server_.route(info_path, {200, "Version 1.0", {}, -1, -1, -1, http_abuse::drip});
    // One byte is sent at once and the next only after 20000 ms, so the 1500 ms deadline runs out
    // with the answer incomplete.
    server_.drip_interval_ms = 20000;
    EXPECT_FALSE(check());
    EXPECT_TRUE(boxes_.saw(QStringLiteral("Unable to locate the remote file on the server.\nPlease make sure you "
                                          "are connected to the internet.\n\nWould you like to visit our website?")));
    EXPECT_TRUE(wait_until([&] { return server_.abused_client_left; }, 10000));

    // The checksum and the installer have their deadlines too.
    const QByteArray installer = installer_bytes(1000);
    CUpdaterDlgVN::download_deadline_ms = 1500;
    // Each pass drips only one of the two downloads, while the version file answers normally.
    for (const QByteArray& path : {checksum_path, installer_path}) {
        boxes_.seen.clear();
        publish("Version 1.0", installer, sha256_line(installer));
        server_.route(path, {200, path == checksum_path ? sha256_line(installer) : installer, {}, -1, -1, -1,
                             http_abuse::drip});
        EXPECT_FALSE(check()) << path.constData();
        EXPECT_TRUE(boxes_.saw(QStringLiteral("Download failed."))) << path.constData();
        EXPECT_TRUE(updater_log_.contains(QStringLiteral("did not answer completely within"))) << updater_log_.toStdString();
        EXPECT_FALSE(QFile::exists(chosen_));
        EXPECT_TRUE(leftovers().isEmpty());
    }
    EXPECT_TRUE(opener_.opened().isEmpty());
}

TEST_F(update_check, TheWaitsCanBeCanceledBeforeTheFirstByte)
{
    server_.drip_interval_ms = 20000;
    server_.route(info_path, {200, "Version 1.0", {}, -1, -1, -1, http_abuse::drip});
    cancel_version_wait_ = true;
    EXPECT_FALSE(check());
    EXPECT_EQ(version_waits_, 1);
    // The cancel on the wait dialog ends the check quietly, with no box at all.
    EXPECT_TRUE(boxes_.seen.empty());   // the user's own choice: no message

    // The updater window's Cancel while the checksum has not begun.
    cancel_version_wait_ = false;
    const QByteArray installer = installer_bytes(1000);
    publish("Version 1.0", installer, sha256_line(installer));
    // The checksum drips, so the Cancel in the updater window lands while its first useful byte
    // has not arrived.
    server_.route(checksum_path, {200, sha256_line(installer), {}, -1, -1, -1, http_abuse::drip});
    during_download_ = [](CUpdaterDlgVN* dialog) {
        EXPECT_TRUE(dialog->downloading());
        dialog->control<QPushButton>(CDialogVN::IDCANCEL)->click();
    };
    EXPECT_FALSE(check());
    EXPECT_TRUE(updater_log_.contains(QStringLiteral("Download canceled.")));
    EXPECT_FALSE(QFile::exists(chosen_));
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(opener_.opened().isEmpty());
}
