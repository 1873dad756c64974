// The program against a logind of its own (tests/folders/with_logind_mock.sh): the calls that
// log off, shut down and restart, the inhibitor locks, PrepareForShutdown, and a log-off query
// that runs the encrypt-on-exit list and then ends the session. Every call logind receives is
// read back from the mock's call log.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "folders_fixture.h"
#include "program/exit_run_record.h"
#include "quenderlock/encrypt_folders_run_dlg.h"
#include "quenderlock/encrypt_on_exit.h"
#include "quenderlock/end_action.h"
#include "quenderlock/main_window.h"
#include "quenderlock/session_end.h"

namespace {

// The calls the mock received so far, without their time stamps ("PowerOff True").
QStringList logind_calls()
{
    QFile log(qEnvironmentVariable("QL_LOGIND_CALLS"));
    QStringList calls;
    if (!log.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (const int blank = line.indexOf(' '); blank > 0)
            calls << QString::fromUtf8(line.mid(blank + 1));
    return calls;
}

// New calls since the mark.
struct call_mark {
    qsizetype start = logind_calls().size();
    QStringList since() const { return logind_calls().mid(start); }
};

bool mock_call(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.DBus.Mock"), method);
    call.setArguments(arguments);
    return QDBusConnection::systemBus().call(call).type() == QDBusMessage::ReplyMessage;
}

const QString manager = QStringLiteral("org.freedesktop.login1.Manager");

class LogindMock : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QL_LOGIND_CALLS"))
            GTEST_SKIP() << "runs under with_logind_mock.sh";
        qputenv("XDG_SESSION_ID", "c7");
    }
};

} // namespace

TEST_F(LogindMock, EachEndActionMakesItsCall)
{
    const struct {
        int action;
        QStringList calls;
    } cases[] = {
        {end_action_quit, {}},
        {end_action_logoff, {QStringLiteral("TerminateSession \"c7\"")}},
        {end_action_shutdown, {QStringLiteral("PowerOff True")}},
        {end_action_restart, {QStringLiteral("Reboot True")}},
    };
    for (const auto& c : cases) {
        call_mark mark;
        EXPECT_EQ(request_end_action(c.action), QString()) << c.action;
        EXPECT_EQ(mark.since(), c.calls) << c.action;
    }
}

TEST_F(LogindMock, ARefusalIsAClearMessage)
{
    ASSERT_TRUE(mock_call(QStringLiteral("AddMethod"),
                          {manager, QStringLiteral("PowerOff"), QStringLiteral("b"), QString(),
                           QStringLiteral("raise dbus.exceptions.DBusException('Access denied', "
                                          "name='org.freedesktop.DBus.Error.AccessDenied')")}));
    EXPECT_EQ(request_end_action(end_action_shutdown), QStringLiteral("Unable to shut down: Access denied"));
    // Back as it was for the other tests.
    ASSERT_TRUE(mock_call(QStringLiteral("AddMethod"), {manager, QStringLiteral("PowerOff"), QStringLiteral("b"),
                                                        QString(), QString()}));

    // Without a session id and without a session for this process, log off says why.
    qunsetenv("XDG_SESSION_ID");
    const QString message = request_end_action(end_action_logoff);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Unable to log off"))) << message.toStdString();
}

// Before the runs that end the session: once the program has asked for its end it lets every
// later query through and its event loops end.
TEST_F(LogindMock, ACancelledShutdownRunBringsTheWindowBackAndEndsNothing)
{
    folders_state s;
    const QString folder = s.make_folder(QStringLiteral("drafts"));
    s.file(QStringLiteral("drafts/note.txt"), 500);
    auto_folder_list list{new_auto_folder_item(to_u16(folder), 0)};
    list[0]->set_password_text(u"pw");
    ASSERT_TRUE(save_encrypt_folders(s.g().paths.encrypt_folders_file, list).saved);
    auto window = std::make_unique<main_window>();
    window->show();
    session_end_watch* watch = session_end_watch::instance();
    ASSERT_NE(watch, nullptr);

    when_modal<CEncryptFoldersRunDlg>([](CEncryptFoldersRunDlg* run) {
        auto* poll = new QTimer(run);
        QObject::connect(poll, &QTimer::timeout, run, [run] {
            if (run->finished())
                run->control<QAbstractButton>(CEncryptFoldersRunDlg::IDC_CANCEL_ACTION)->click();
        });
        poll->start(20);
    });
    call_mark mark;
    EXPECT_FALSE(watch->query_end_session(session_end_kind::shut_down));
    EXPECT_EQ(s.g().session_end_mode, session_end_kind::shut_down);
    ASSERT_TRUE(wait_until([&] { return s.g().session_end_mode == session_end_kind::quit && window->isVisible(); }));
    EXPECT_FALSE(folder_run_open());
    EXPECT_FALSE(mark.since().contains(QStringLiteral("PowerOff True")));
}

TEST_F(LogindMock, ALogOffQueryRunsTheListAndThenLogsOff)
{
    folders_state s;
    const QString exit_only = s.make_folder(QStringLiteral("exit-only"));
    const QString logoff = s.make_folder(QStringLiteral("logoff"));
    s.file(QStringLiteral("exit-only/keep.txt"), 1000);
    s.file(QStringLiteral("logoff/letter.txt"), 4000);
    s.file(QStringLiteral("logoff/sub/photo.bin"), 70000);
    auto window = std::make_unique<main_window>();
    window->show();
    session_end_watch* watch = session_end_watch::instance();
    ASSERT_NE(watch, nullptr);

    // A list with only a folder for quitting lets the session end at once.
    auto_folder_list list{new_auto_folder_item(to_u16(exit_only), 0)};
    list[0]->set_password_text(u"pw");
    list[0]->run_on_logoff = list[0]->run_on_shutdown = false;
    ASSERT_TRUE(save_encrypt_folders(s.g().paths.encrypt_folders_file, list).saved);
    EXPECT_TRUE(watch->query_end_session(session_end_kind::log_off));

    // With a folder for logging off the query is refused, the folder runs, and the session ends.
    list = {new_auto_folder_item(to_u16(exit_only), 0), new_auto_folder_item(to_u16(logoff), 0)};
    for (const auto& item : list)
        item->set_password_text(u"pw");
    list[0]->run_on_logoff = false;
    list[1]->obfuscate = false;
    ASSERT_TRUE(save_encrypt_folders(s.g().paths.encrypt_folders_file, list).saved);
    bool run_window_seen = false;
    const QString record = to_qstring(exit_run_record_path(s.g().paths.encrypt_folders_file));
    bool record_while_running = false;
    when_modal<CEncryptFoldersRunDlg>([&](CEncryptFoldersRunDlg* run) {
        run_window_seen = true;
        // Were the session to go now, the next start would say so.
        record_while_running = QFile::exists(record);
        EXPECT_EQ(run->end_action(), 2);
        auto* poll = new QTimer(run);
        QObject::connect(poll, &QTimer::timeout, run, [run] {
            if (run->finished())
                run->control<QAbstractButton>(CEncryptFoldersRunDlg::IDC_ACTION)->click();
        });
        poll->start(20);
    });
    call_mark mark;
    EXPECT_FALSE(watch->query_end_session(session_end_kind::log_off));
    EXPECT_EQ(s.g().session_end_mode, session_end_kind::log_off);
    ASSERT_TRUE(wait_until([&] { return mark.since().contains(QStringLiteral("TerminateSession \"c7\"")); }));
    EXPECT_TRUE(run_window_seen);
    EXPECT_TRUE(end_action_requested());
    // Both files of the log-off folder are encrypted and their originals gone; the other folder
    // is untouched.
    EXPECT_EQ(QDir(logoff).entryList({QStringLiteral("*.drp")}, QDir::Files).size(), 1);
    EXPECT_FALSE(QFile::exists(logoff + QStringLiteral("/letter.txt")));
    EXPECT_FALSE(QFile::exists(logoff + QStringLiteral("/sub/photo.bin")));
    EXPECT_TRUE(QFile::exists(exit_only + QStringLiteral("/keep.txt")));
    // The run was not cut short: it leaves no record.
    EXPECT_TRUE(record_while_running);
    EXPECT_FALSE(QFile::exists(record));
    // The system's own query that follows the program's request is let through.
    EXPECT_TRUE(watch->query_end_session(session_end_kind::log_off));
}

TEST_F(LogindMock, TheWatchSaysWhatSeesEachEnd)
{
    folders_state s;
    session_end_watch watch([](session_end_kind) { return false; });
    // No session manager here, no user service manager in the test's runtime folder: the
    // session's end signal sees a log off, logind a shutdown.
    EXPECT_FALSE(watch.desktop_client_registered());
    EXPECT_EQ(watch.coverage(session_end_kind::log_off), QStringLiteral("the session's end signal"));
    EXPECT_EQ(watch.coverage(session_end_kind::shut_down), QStringLiteral("logind"));
}

// Last: a shutdown that is let through ends the program's event loops for good.
TEST_F(LogindMock, TheWatchHoldsItsLocksAndAnswersPrepareForShutdown)
{
    folders_state s;
    call_mark mark;
    std::vector<session_end_kind> asked;
    bool allow = false;
    session_end_watch watch([&](session_end_kind end) {
        asked.push_back(end);
        return allow;
    });
    EXPECT_FALSE(watch.has_session_manager());
    EXPECT_TRUE(watch.holds_delay_lock());
    watch.set_block(true);
    EXPECT_TRUE(watch.holds_block_lock());
    watch.set_block(false);
    EXPECT_FALSE(watch.holds_block_lock());
    // The watch finds its login session first, for the signals that come while it closes.
    EXPECT_EQ(mark.since().value(0), QStringLiteral("GetSession \"c7\""));
    const QStringList calls = mark.since().filter(QRegularExpression(QStringLiteral("^Inhibit ")));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("Inhibit \"shutdown\" \"Quenderlock\""))) << calls[0].toStdString();
    EXPECT_TRUE(calls[0].endsWith(QStringLiteral("\"delay\"")));
    EXPECT_TRUE(calls[1].endsWith(QStringLiteral("\"block\"")));

    // The announced shutdown asks as a shutdown; refused, the delay lock stays.
    ASSERT_TRUE(mock_call(QStringLiteral("EmitSignal"),
                          {manager, QStringLiteral("PrepareForShutdown"), QStringLiteral("b"), QVariantList{true}}));
    ASSERT_TRUE(wait_until([&] { return !asked.empty(); }, 10000));
    EXPECT_EQ(asked, std::vector<session_end_kind>{session_end_kind::shut_down});
    EXPECT_TRUE(watch.holds_delay_lock());
    // Allowed, it lets go.
    allow = true;
    ASSERT_TRUE(mock_call(QStringLiteral("EmitSignal"),
                          {manager, QStringLiteral("PrepareForShutdown"), QStringLiteral("b"), QVariantList{true}}));
    ASSERT_TRUE(wait_until([&] { return asked.size() == 2; }, 10000));
    EXPECT_FALSE(watch.holds_delay_lock());
}

// Run with a system bus address that leads nowhere (QL_NO_SYSTEM_BUS set by the test's entry).
TEST(NoSystemBus, EachEndActionSaysSoAndTheWatchTakesNoLock)
{
    if (qEnvironmentVariableIsEmpty("QL_NO_SYSTEM_BUS"))
        GTEST_SKIP() << "runs with an unreachable system bus";
    EXPECT_TRUE(request_end_action(end_action_shutdown).startsWith(QStringLiteral("Unable to shut down: the system bus cannot be reached")));
    EXPECT_TRUE(request_end_action(end_action_restart).startsWith(QStringLiteral("Unable to restart: the system bus cannot be reached")));
    EXPECT_TRUE(request_end_action(end_action_logoff).startsWith(QStringLiteral("Unable to log off: the system bus cannot be reached")));
    EXPECT_EQ(request_end_action(end_action_quit), QString());
    session_end_watch watch([](session_end_kind) { return true; });
    EXPECT_FALSE(watch.holds_delay_lock());
    watch.set_block(true);
    EXPECT_FALSE(watch.holds_block_lock());
}
