// The encrypt-folders run window on real batches over temporary folders: missing folders,
// a file that fails, the countdown and what stops it, the end actions and their buttons, and
// stopping a run.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "log_fixture.h"
#include "quenderlock/encrypt_folders_run_dlg.h"
#include "program/globals_singleton.h"
#include "quenderlock/job_event_bridge.h"
#include "program/password_buffer.h"
#include "varn32ctrl/auto_static_vn.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "varn32ctrl/static_color_vn.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/testing.h"

namespace {

using R = CEncryptFoldersRunDlg;
// The text color expected for the error caption, count and summary once a run has at least one
// error.
const QColor error_red(153, 0, 0);

// A global state, a folder for the test's files, and the run window with the bridge that
// brings the worker's events to it.
class folder_run {
public:
    // Options that every test in this file shares are set on this object's own state before any
    // window is opened.
    folder_run()
    {
        g_.options.password.Allocate(password_buffer_bytes, 0);
        g_.options.sounds_enabled = false;
    }
    // Teardown order matters. First the run is allowed to stop, then the answerer is reset so a
    // later test gets no leftover answers. Last, the dialog is destroyed before the bridge it
    // holds as its event sink.
    ~folder_run()
    {
        // A batch still working would go on over files in dir_, which is removed with this object.
        // The wait's result is not checked, so a timeout here does not fail the test.
        if (dialog_)
            wait_until([this] { return dialog_->finished() && !g_.job.working(); });
        varn32qt_testing::set_message_box_answerer({});
        dialog_.reset();
        bridge_.reset();
    }

    globals_singleton& g() { return g_; }

    // Paths are always inside the temporary folder, e.g. "one/a.txt" becomes <temp>/one/a.txt.
    QString path(const QString& relative) const { return QDir(dir_.path()).filePath(relative); }
    // Parent folders are made first, so nested names like "two/c.txt" work in an empty temporary
    // folder. By default each file gets 4000 bytes.
    QString file(const QString& relative, const QByteArray& contents = QByteArray(4000, 'q'))
    {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(contents);
        return p;
    }

    // An entry for folder that runs at every end, with the options that matter here.
    std::shared_ptr<quenderlock::_auto_folder_item> entry(const QString& folder)
    {
        auto item = new_auto_folder_item(to_u16(folder), 0);
        item->set_password_text(u"correct horse");
        item->obfuscate = false;
        item->overwrite = false;
        return item;
    }

    R& open(auto_folder_list folders, session_end_kind end)
    {
        // The bridge is built with the dialog as its target and then given to the dialog as its
        // sink, so the dialog must exist first. The bridge's callback ignores its flag.
        dialog_ = std::make_unique<R>(std::move(folders), end, folder_run_host_for(g_));
        bridge_ = std::make_unique<job_event_bridge>(dialog_.get(), [](bool) {});
        dialog_->set_event_sink(bridge_.get());
        dialog_->show();
        return *dialog_;
    }
    // Returns false if the run has not finished within wait_until's default time.
    bool run_to_end() { return wait_until([this] { return dialog_->finished(); }); }

private:
    // A state of its own for each test, so options set by one test never reach another.
    globals_singleton g_;
    // Declared before bridge_ and dialog_, so the folder and its files outlive both.
    QTemporaryDir dir_;
    std::unique_ptr<job_event_bridge> bridge_;
    std::unique_ptr<R> dialog_;
};

CListCtrlVN* list(const R& d, int id)
{
    return d.control<CListCtrlVN>(id);
}

// Texts of one column, read top to bottom in the list's own order.
QStringList column(const R& d, int id, int col)
{
    QStringList texts;
    for (int row = 0; row < list(d, id)->GetItemCount(); ++row)
        texts << list(d, id)->GetItemText(row, col);
    return texts;
}

// The reader depends on the id. The current-action label is read whole through full_text, a button
// by its text, and anything else as a QLabel.
QString text_of(const R& d, int id)
{
    if (id == R::IDC_CURRENT)
        return d.control<CAutoStaticVN>(id)->full_text();
    if (auto* button = d.control<QAbstractButton>(id))
        return button->text();
    return d.control<QLabel>(id)->text();
}

} // namespace

// With every folder missing nothing is processed, so the run has already finished by the time open
// returns.
TEST(EncryptFoldersRun, EveryFolderMissingFinishesAtOnceWithATenSecondCountdown)
{
    folder_run run;
    auto skipped = run.entry(run.path("gone/c"));
    skipped->run_on_exit = false;   // not for quitting: no row at all
    // Three entries are given but only two rows are expected, because the entry not for quitting
    // is left out.
    R& d = run.open({run.entry(run.path("gone/a")), skipped, run.entry(run.path("gone/b"))}, session_end_kind::quit);

    EXPECT_EQ(d.windowTitle(), QStringLiteral("Quenderlock - Encrypt Folders"));
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(column(d, R::IDC_FOLDERS, 0), (QStringList{run.path("gone/a"), run.path("gone/b")}));
    EXPECT_EQ(column(d, R::IDC_FOLDERS, 1), (QStringList(2, QStringLiteral("Warning: Ignored. Path not found."))));
    // The elapsed label reads one second even for a run that ends at once.
    EXPECT_EQ(text_of(d, R::IDC_ELAPSED), QStringLiteral("00:00:01"));
    // With no errors the countdown is 10 seconds, as opposed to 60 after an error in the next
    // test.
    EXPECT_EQ(d.countdown_seconds(), 10);
    EXPECT_TRUE(d.countdown_running());
    EXPECT_EQ(text_of(d, R::IDC_ENCRYPTED), QStringLiteral("0"));
    EXPECT_EQ(text_of(d, R::IDC_ERROR_COUNT), QStringLiteral("0"));
    EXPECT_EQ(text_of(d, R::IDC_ERROR_SUMMARY), QStringLiteral("No errors."));
    EXPECT_FALSE(d.control(R::IDC_EXPAND)->isEnabled());
    EXPECT_EQ(text_of(d, R::IDC_EXPAND), QStringLiteral("&Log"));
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Each second counts down in the label.
    EXPECT_EQ(text_of(d, R::IDC_CURRENT), QStringLiteral("Quit Program"));
    // After about a second the label gains the remaining seconds, "(9)". The wait fails if that
    // text does not appear within the default time.
    EXPECT_TRUE(wait_until([&] { return text_of(d, R::IDC_CURRENT) == QStringLiteral("Quit Program (9)"); }));
}

TEST(EncryptFoldersRun, OneErrorGivesSixtySecondsAndOpensTheLog)
{
    folder_run run;
    // "a.txt" would become "a.drp", which is there already: that file fails.
    run.file("one/a.txt");
    // A non-empty file already at the output name, so a.txt cannot be written and is logged as an
    // error.
    run.file("one/a.drp", "not really encrypted");
    run.file("one/b.txt");
    run.file("two/c.txt");
    R& d = run.open({run.entry(run.path("one")), run.entry(run.path("two"))}, session_end_kind::quit);
    ASSERT_TRUE(run.run_to_end());

    // Both folders end "Ready." even though one of them had a failed file.
    EXPECT_EQ(column(d, R::IDC_FOLDERS, 1), (QStringList{"Ready.", "Ready."}));
    ASSERT_EQ(list(d, R::IDC_ERRORS)->GetItemCount(), 1);
    EXPECT_EQ(list(d, R::IDC_ERRORS)->GetItemText(0, 0), run.path("one/a.txt"));
    EXPECT_TRUE(list(d, R::IDC_ERRORS)->GetItemText(0, 1).startsWith(QStringLiteral("File exists already")));
    EXPECT_EQ(d.error_count(), 1);
    EXPECT_EQ(text_of(d, R::IDC_ERROR_COUNT), QStringLiteral("1"));
    EXPECT_EQ(text_of(d, R::IDC_ERROR_SUMMARY), QStringLiteral("An error occurred. Check errors."));
    for (int id : {int(R::IDC_ERRORS_CAPTION), int(R::IDC_ERROR_COUNT), int(R::IDC_ERROR_SUMMARY)})
        EXPECT_EQ(d.control<CStaticColorVN>(id)->text_color(), error_red) << id;
    // Every file processed counts, the failed one too.
    EXPECT_EQ(text_of(d, R::IDC_ENCRYPTED), QStringLiteral("3"));
    // A single error is enough to lengthen the countdown to 60 seconds.
    EXPECT_EQ(d.countdown_seconds(), 60);

    // The originals of the files that succeeded are gone, the failed one stays.
    EXPECT_TRUE(QFile::exists(run.path("one/b.drp")));
    EXPECT_FALSE(QFile::exists(run.path("one/b.txt")));
    EXPECT_TRUE(QFile::exists(run.path("one/a.txt")));
    EXPECT_TRUE(QFile::exists(run.path("two/c.drp")));
    // The options the batches ran with, for the log viewer.
    EXPECT_EQ(run.g().last_options.filter, 2);
    EXPECT_TRUE(run.g().last_options.erase_originals);
    EXPECT_TRUE(run.g().last_options.output_folder.empty());

    // In the first test, with no errors, this button was disabled. Here it is enabled, while the
    // error list stays disabled until the log is expanded.
    auto* log = d.control<QPushButton>(R::IDC_EXPAND);
    ASSERT_TRUE(log->isEnabled());
    EXPECT_FALSE(list(d, R::IDC_ERRORS)->isEnabled());
    log->click();
    EXPECT_TRUE(d.IsExpanded());
    EXPECT_TRUE(list(d, R::IDC_ERRORS)->isEnabled());
    EXPECT_EQ(log->text(), QStringLiteral("&Hide"));
    // Expanding the log also stops the countdown.
    EXPECT_FALSE(d.countdown_running());
    log->click();
    // After collapsing, the button reads "&View", not the "&Log" it had before any click.
    EXPECT_EQ(log->text(), QStringLiteral("&View"));
}

TEST(EncryptFoldersRun, AClickStopsTheCountdown)
{
    enum where { in_window, in_folder_list };
    // Each place gets a fresh run: a missing folder finishes at once and starts the log-off
    // countdown, which the click must stop.
    for (where w : {in_window, in_folder_list}) {
        folder_run run;
        R& d = run.open({run.entry(run.path("missing"))}, session_end_kind::log_off);
        ASSERT_TRUE(d.countdown_running());
        if (w == in_window)
            QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(2, d.height() - 2));
        else
            QTest::mouseClick(list(d, R::IDC_FOLDERS)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(d.countdown_running()) << w;
        // The label loses its "(n)" and the window stays open, so nothing ends the session.
        EXPECT_EQ(text_of(d, R::IDC_CURRENT), QStringLiteral("Logoff User"));
        EXPECT_TRUE(d.isVisible());
    }
}

TEST(EncryptFoldersRun, EndActionsNameTheirButtons)
{
    struct case_t {
        session_end_kind end;
        const char* action_text;
        const char* label;
        bool cancel_shown;
        bool restart_shown;
        // A width of 0 skips the width check for that case.
        int label_width;   // 0: as laid out
    };
    const case_t cases[] = {
        {session_end_kind::quit, "&Quit", "Quit Program", false, false, 0},
        {session_end_kind::log_off, "&Logoff", "Logoff User", true, false, 200},
        {session_end_kind::shut_down, "&Shutdown", "Shutdown", true, true, 150},
    };
    for (const case_t& c : cases) {
        folder_run run;
        // An empty folder list finishes at once, so the end buttons are final when they are
        // checked.
        R& d = run.open({}, c.end);
        ASSERT_TRUE(d.finished());
        EXPECT_EQ(text_of(d, R::IDC_ACTION), QString::fromLatin1(c.action_text));
        EXPECT_EQ(text_of(d, R::IDC_CURRENT), QString::fromLatin1(c.label));
        // Cancel is shown for log off and shut down, and Restart only for shut down.
        EXPECT_EQ(d.control(R::IDC_CANCEL_ACTION)->isVisible(), c.cancel_shown) << int(c.end);
        EXPECT_EQ(d.control(R::IDC_RESTART)->isVisible(), c.restart_shown) << int(c.end);
        if (c.label_width) {
            EXPECT_EQ(d.control(R::IDC_CURRENT)->width(), c.label_width);
        }
    }
}

TEST(EncryptFoldersRun, ButtonsAfterTheRunChooseTheResult)
{
    struct case_t {
        int button;      // 0: the window's close button
        int result;
        int end_action;  // afterwards
    };
    // The action and Restart buttons accept with different end actions. Cancel and the window's
    // close both reject, leaving end_action at end_shutdown.
    const case_t cases[] = {
        {R::IDC_ACTION, R::IDOK, R::end_shutdown},
        {R::IDC_RESTART, R::IDOK, R::end_restart},
        {R::IDC_CANCEL_ACTION, R::IDCANCEL, R::end_shutdown},
        {0, R::IDCANCEL, R::end_shutdown},
    };
    for (const case_t& c : cases) {
        folder_run run;
        R& d = run.open({}, session_end_kind::shut_down);
        if (c.button)
            d.control<QPushButton>(c.button)->click();
        else
            d.close();
        EXPECT_FALSE(d.isVisible()) << c.button;
        EXPECT_EQ(d.result(), c.result) << c.button;
        EXPECT_EQ(d.end_action(), c.end_action) << c.button;
        // However the window is closed, the countdown stops.
        EXPECT_FALSE(d.countdown_running());
    }
}

TEST(EncryptFoldersRun, StopEndsTheWholeRun)
{
    folder_run run;
    run.file("one/a.txt");
    run.file("one/b.txt");
    run.file("two/c.txt");
    QStringList questions;
    // Every question is recorded and answered yes, so the stop goes ahead.
    varn32qt_testing::set_message_box_answerer([&](const varn32qt_testing::message_box_request& r) {
        questions << r.text;
        return mb::id_yes;
    });
    R& d = run.open({run.entry(run.path("one")), run.entry(run.path("two"))}, session_end_kind::quit);
    // The first batch has started and waits for its first event to be delivered.
    ASSERT_FALSE(d.finished());
    // While the run works, the action button asks to stop instead of acting.
    d.control<QPushButton>(R::IDC_ACTION)->click();
    ASSERT_TRUE(run.run_to_end());

    EXPECT_EQ(questions, QStringList{QStringLiteral("Really stop?")});
    // Only one row: the stop ends the whole run, so the second folder never gets a row and its
    // file stays as it was.
    EXPECT_EQ(column(d, R::IDC_FOLDERS, 1), QStringList{QStringLiteral("Stopped.")});
    EXPECT_TRUE(QFile::exists(run.path("two/c.txt")));
    EXPECT_FALSE(QFile::exists(run.path("two/c.drp")));
    // The display state is back at 0 once the stopped run has finished.
    EXPECT_EQ(run.g().display_state.load(), 0);
}

TEST(EncryptFoldersRun, ClosingWhileRunningAsksToStopAndStaysOpen)
{
    folder_run run;
    run.file("one/a.txt");
    QStringList questions;
    varn32qt_testing::set_message_box_answerer([&](const varn32qt_testing::message_box_request& r) {
        questions << r.text;
        // Answering no keeps the run going.
        return mb::id_no;
    });
    R& d = run.open({run.entry(run.path("one"))}, session_end_kind::quit);
    ASSERT_FALSE(d.finished());
    d.close();
    EXPECT_EQ(questions, QStringList{QStringLiteral("Really stop?")});
    // Closing while running only asks; on no the window stays and the batch carries on to "Ready."
    // with its output written.
    EXPECT_TRUE(d.isVisible());
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(column(d, R::IDC_FOLDERS, 1), QStringList{QStringLiteral("Ready.")});
    EXPECT_TRUE(QFile::exists(run.path("one/a.drp")));
}
