// Quitting with an encrypt-on-exit list: a list that cannot be trusted is reported and not run,
// a listed folder that is gone is reported in the run window while the others are encrypted,
// and the program may quit afterwards; the tray icon goes before the run, and the session's end
// closes an open Options window first.

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>

#include "folders_fixture.h"
#include "program/exit_run_record.h"
#include "quenderlock/encrypt_folders_run_dlg.h"
#include "quenderlock/encrypt_on_exit.h"
#include "quenderlock/main_window.h"
#include "quenderlock/options_window_dlg.h"
#include "quenderlock/options_window_hooks.h"
#include "quenderlock/session_end.h"
#include "varn32/paths.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "varn32qt/message_boxes.h"

namespace {

// Builds a list entry for the folder with the password "pw"; its other fields stay as
// new_auto_folder_item sets them for the 0 it is given.
std::shared_ptr<quenderlock::_auto_folder_item> exit_entry(const QString& folder)
{
    auto item = new_auto_folder_item(to_u16(folder), 0);
    item->set_password_text(u"pw");
    return item;
}

} // namespace

TEST(EncryptOnExit, ARunCutShortIsSaidAtTheNextStartOnce)
{
    folders_state s;
    // The record's path is derived from the encrypt-folders list file, and the next line checks
    // that both lie in the same folder.
    const std::u16string record = exit_run_record_path(s.g().paths.encrypt_folders_file);
    EXPECT_EQ(QFileInfo(to_qstring(record)).path(), QFileInfo(to_qstring(s.g().paths.encrypt_folders_file)).path());
    const struct {
        session_end_kind end;
        QString first_line;
    } cases[] = {
        {session_end_kind::log_off, QStringLiteral("The encrypt-on-exit run at log off did not finish before the session ended. These folders may not be encrypted:")},
        {session_end_kind::shut_down, QStringLiteral("The encrypt-on-exit run at shutdown did not finish before the system ended. These folders may not be encrypted:")},
    };
    for (const auto& c : cases) {
        // The second name holds a line break, so the message splits it over two lines: four lines
        // are expected below, not three.
        ASSERT_TRUE(write_exit_run_record(record, {c.end, {u"/home/ann/tax", u"/home/ann/line\nbreak"}}));
        QStringList shown;
        // Each message box's text is collected and the box is answered with 1, so nothing waits
        // for a user.
        varn32qt_testing::set_message_box_answerer([&](const varn32qt_testing::message_box_request& box) {
            shown << box.text;
            return 1;
        });
        report_cut_short_run(nullptr);
        // Said once: the record goes as it is read.
        report_cut_short_run(nullptr);
        // Exactly one box across the two calls: the second call finds no record and shows nothing.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].split(QLatin1Char('\n')),
                  (QStringList{c.first_line, QStringLiteral("/home/ann/tax"), QStringLiteral("/home/ann/line"),
                               QStringLiteral("break")}));
    }
}

TEST(EncryptOnExit, TheJournalGetsEachFolderNameAsItsBytes)
{
    // The folder name ends in the byte 0xE9, which is not valid UTF-8 on its own, so any
    // conversion of the name would change it.
    const std::string line =
        cut_short_run_journal_text({session_end_kind::log_off, {path_from_native("/home/ann/caf\xe9")}});
    EXPECT_NE(line.find("may not be encrypted:\n/home/ann/caf\xe9"), std::string::npos) << line;
    // The last byte of the text is that raw byte, so nothing is appended after the last folder
    // name.
    EXPECT_EQ(line.back(), '\xe9');
}

TEST(EncryptOnExit, AListThatCannotBeTrustedIsReportedAndQuittingGoesOn)
{
    folders_state s;
    const QString folder = s.make_folder(QStringLiteral("plans"));
    s.file(QStringLiteral("plans/plan.txt"), 800);
    auto_folder_list list{exit_entry(folder)};
    ASSERT_TRUE(save_encrypt_folders(s.g().paths.encrypt_folders_file, list).saved);
    // One byte of the protected file changed.
    const QString data = to_qstring(s.g().paths.encrypt_folders_file);
    // Gives the owner read and write so the open for writing below succeeds whatever permissions
    // the save left.
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner);
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Reads the middle byte and writes it back with bit 0x20 flipped; the second seek is needed
    // because getChar moves the position on by one.
    f.seek(f.size() / 2);
    char byte = 0;
    f.getChar(&byte);
    f.seek(f.size() / 2);
    f.putChar(char(byte ^ 0x20));
    f.close();

    auto window = std::make_unique<main_window>();
    window->show();
    message_box_log boxes;
    // Yes is given to every box, the quit question and the load error alike.
    boxes.answer = [](const auto&) { return mb::id_yes; };   // "Really quit Quenderlock?"
    // Quitting is still allowed although the list could not be loaded.
    EXPECT_TRUE(check_end_request(session_end_kind::quit, window.get()));
    EXPECT_TRUE(boxes.saw(QStringLiteral("Unable to load data!\n\nForcing reset.")));
    // The listed file is still plain and no run window was opened, so the untrusted list was never
    // run.
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/plan.txt")));
    EXPECT_FALSE(folder_run_open());
}

TEST(EncryptOnExit, AFolderThatIsGoneIsReportedAndTheOthersAreEncrypted)
{
    folders_state s;
    const QString present = s.make_folder(QStringLiteral("present"));
    s.file(QStringLiteral("present/a.txt"), 2000);
    const QString gone = s.folder() + QStringLiteral("/gone");
    // The missing folder comes first, so its status is the first row read back below.
    auto_folder_list list{exit_entry(gone), exit_entry(present)};
    ASSERT_TRUE(save_encrypt_folders(s.g().paths.encrypt_folders_file, list).saved);
    // A password and a recurse setting of the user's own are set before the run; the last two
    // checks show the run puts them back.
    s.set_password(QStringLiteral("the user's own"));
    s.g().options.recurse = false;

    auto window = std::make_unique<main_window>();
    window->show();
    message_box_log boxes;
    boxes.answer = [](const auto&) { return mb::id_yes; };
    QStringList statuses;
    // While the run window is modal, a timer parented to it polls every 20 ms; once the run has
    // finished, it reads column 1 of each folder row and clicks the action button to close the
    // window.
    when_modal<CEncryptFoldersRunDlg>([&statuses](CEncryptFoldersRunDlg* run) {
        auto* poll = new QTimer(run);
        QObject::connect(poll, &QTimer::timeout, run, [run, &statuses] {
            if (!run->finished())
                return;
            auto* rows = run->control<CListCtrlVN>(CEncryptFoldersRunDlg::IDC_FOLDERS);
            for (int row = 0; row < rows->GetItemCount(); ++row)
                statuses << rows->GetItemText(row, 1);
            run->control<QAbstractButton>(CEncryptFoldersRunDlg::IDC_ACTION)->click();
        });
        poll->start(20);
    });
    EXPECT_TRUE(check_end_request(session_end_kind::quit, window.get()));
    // One status per listed folder, in list order: the gone folder is ignored and the present one
    // still ends as ready.
    EXPECT_EQ(statuses, (QStringList{"Warning: Ignored. Path not found.", "Ready."}));
    EXPECT_FALSE(QFile::exists(present + QStringLiteral("/a.txt")));
    // The present folder's single file became exactly one encrypted .drp file.
    EXPECT_EQ(QDir(present).entryList({QStringLiteral("*.drp")}, QDir::Files).size(), 1);
    // The user's own options are back.
    EXPECT_EQ(s.password(), QStringLiteral("the user's own"));
    EXPECT_FALSE(s.g().options.recurse);
}

TEST(EncryptOnExit, TheTrayIconGoesBeforeTheRunStarts)
{
    folders_state s;
    const QString folder = s.make_folder(QStringLiteral("notes"));
    s.file(QStringLiteral("notes/n.txt"), 1500);
    auto_folder_list list{exit_entry(folder)};
    ASSERT_TRUE(save_encrypt_folders(s.g().paths.encrypt_folders_file, list).saved);

    auto window = std::make_unique<main_window>();
    window->show();
    message_box_log boxes;
    boxes.answer = [](const auto&) { return mb::id_yes; };   // "Really quit Quenderlock?"
    QStringList order;
    when_modal<CEncryptFoldersRunDlg>([&order](CEncryptFoldersRunDlg* run) {
        order << QStringLiteral("run");
        auto* poll = new QTimer(run);
        QObject::connect(poll, &QTimer::timeout, run, [run] {
            if (run->finished())
                run->control<QAbstractButton>(CEncryptFoldersRunDlg::IDC_ACTION)->click();
        });
        poll->start(20);
    });
    // The third argument is called when the tray icon is removed; the order list shows it ran
    // before the run window opened.
    EXPECT_TRUE(check_end_request(session_end_kind::quit, window.get(), [&order] { order << QStringLiteral("tray icon removed"); }));
    EXPECT_EQ(order, (QStringList{"tray icon removed", "run"}));
}

TEST(EncryptOnExit, TheSessionsEndClosesAnOpenOptionsWindow)
{
    folders_state s;
    auto window = std::make_unique<main_window>();
    window->show();
    bool allowed = false;
    bool still_open = true;
    when_modal<COptionsWindowDlg>([&](COptionsWindowDlg* options) {
        // The session-end query is made while the Options window is modal; it must close that
        // window itself.
        allowed = session_end_watch::instance()->query_end_session(session_end_kind::log_off);
        still_open = options->isVisible();
        // The window is closed here only if the query left it open, so a failing test still
        // finishes and the failure shows in still_open.
        if (still_open)
            options->close();
    });
    run_options_window(window.get());
    EXPECT_TRUE(allowed);   // nothing listed for logging off
    EXPECT_FALSE(still_open);
    // The program's flag for an open Options window is cleared once the window has closed.
    EXPECT_FALSE(s.g().options_window_open);
}
