/*
 * Tests the main window: the status text and its rotation, the painting of the progress bars and
 * texts, and whole jobs driven by drops, dialogs and menus. The MainWindow fixture builds a
 * program_state whose globals the window reads, turns off two options that would change the files
 * on disk, and shows a fresh window for each test. A job starts when drop_paths posts a drop
 * event; when_modal answers the password dialog as it opens, job_event_spy sees each job event
 * before the window does, and wait_until polls until the batch-end event arrives. message_box_log
 * records and answers the message boxes a test provokes.
 */
#include <QAction>
#include <QCloseEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <gtest/gtest.h>
#include <algorithm>

#include "codec/events.h"
#include "gui_test_support.h"
#include "quenderlock/classic_painting.h"
#include "quenderlock/main_window.h"
#include "quenderlock/private_messages.h"
#include "quenderlock/select_password_dlg.h"
#include "varn32/drop_items.h"
#include "varn32ctrl/command.h"
#include "varn32qt/resources.h"
#include "varn32qt/message_boxes.h"

namespace {

QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// A new QImage holds uninitialised pixels, so the white checks below rely on paint_classic filling
// the whole client area.
QImage paint(const classic_view& view)
{
    QImage image(view.client, QImage::Format_RGB32);
    QPainter painter(&image);
    paint_classic(painter, view);
    return image;
}

// Answers the next Select Password dialog with the password (and its re-typed copy).
void answer_password_dialog(const QString& password)
{
    // The handler is registered ahead of time and runs when the next CSelectPasswordDlg opens, so
    // it must be set before the drop that opens the dialog.
    when_modal<CSelectPasswordDlg>([password](CSelectPasswordDlg* dialog) {
        dialog->control<QLineEdit>(CSelectPasswordDlg::IDC_PASSWORD)->setText(password);
        dialog->control<QLineEdit>(CSelectPasswordDlg::IDC_RETYPE)->setText(password);
        accept_dialog(dialog);
    });
}

void drop_paths(QWidget& window, const QStringList& paths)
{
    string_list items;
    for (const QString& p : paths)
        append_to_list(items, p);
    // Posting queues the drop, so it is handled only when events are next processed, after the
    // caller has set up its spies and answers.
    QCoreApplication::postEvent(&window, new drop_files_event(build_drop_block(items)));
}

QStringList files_in(const QString& folder)
{
    // Only plain files, sorted by name, so comparisons with fixed lists are stable.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Calls act on the window's job events as they arrive, before the window handles them.
class job_event_spy : public QObject {
public:
    // May be left empty; the codes are recorded either way.
    std::function<void(const codec::job_event&)> act;
    std::vector<int> codes;
    explicit job_event_spy(QWidget& window) { window.installEventFilter(this); }
    // Returning false lets every event, job events included, reach the window after the spy has
    // seen it.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (int(e->type()) == WM_APP_JOB_EVENT) {
            // The cast is valid only because the event type matched above.
            const codec::job_event& record = static_cast<job_event_message*>(e)->record();
            codes.push_back(record.code);
            if (act)
                act(record);
        }
        return false;
    }
};

} // namespace

TEST(MainWindowStatus, TextOfEachDisplayState)
{
    status_facts f;
    f.current_item_size_text = u"1.5 MB";
    f.total_size_text = u"3.0 MB";
    f.file_count = 3;
    // 98707 seconds in all, 27:25:07, which must print as 03:25:07.
    f.elapsed_seconds = 3 * 3600 + 25 * 60 + 7 + 24 * 3600;   // hours wrap at 24
    f.has_current_item = true;
    // States 0 to 2 give fixed lines, 3 to 5 build the current file, total and elapsed lines from
    // f, and 6 gives nothing.
    const std::pair<int, QString> table[] = {
        {0, QStringLiteral("Quenderlock v0.9 beta")},
        {1, QStringLiteral("Cancelling. Please wait..")},
        {2, QStringLiteral("Erasing. Please wait...")},
        {3, QStringLiteral("Cur. File: 1.5 MB")},
        {4, QStringLiteral("Total: 3.0 MB (3 Files)")},
        {5, QStringLiteral("Time Elapsed: 03:25:07")},
        {6, QString()},
    };
    for (const auto& [state, text] : table) {
        f.display_state = state;
        EXPECT_EQ(status_text(f), text) << state;
    }
    // Between files there is no current file to tell about.
    f.display_state = 3;
    f.has_current_item = false;
    EXPECT_EQ(status_text(f), QString());
    f.has_current_item = true;
    f.current_item_size_text.clear();
    EXPECT_EQ(status_text(f), QString());
}

TEST(MainWindowStatus, RotationWhileWorking)
{
    // While working, states 3, 4 and 5 rotate in a cycle and 6 moves to 7; states 0 to 2 stay as
    // they are.
    const std::pair<int, int> table[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 3}, {6, 7}};
    for (const auto& [from, to] : table)
        EXPECT_EQ(rotated_display_state(from), to) << from;
}

TEST(MainWindowPainting, BarsShowTheirShareAndTexts)
{
    EXPECT_EQ(overall_bar_text(40), QStringLiteral("Overall 40%"));
    // The percent is scaled to the width: 50% of 122 is 61, 100 gives the full 122, and the
    // unknown value -1 passes through as -1.
    EXPECT_EQ(bar_width(50, 122), 61);
    EXPECT_EQ(bar_width(-1, 122), -1);
    EXPECT_EQ(bar_width(100, 122), 122);

    classic_view view;
    view.client = QSize(122, 122);
    view.display_state = 4;
    view.current_percent = 50;   // 61 pixels
    view.overall_percent = 25;   // 31 pixels
    view.status_text = QStringLiteral("Total: 1 KB (1 Files)");
    view.event_file_name = QStringLiteral("a.txt");
    const QImage working = paint(view);
    // Rows 96 and 106 lie inside the current bar; x=62 is just past its 61 pixels.
    EXPECT_EQ(pixel(working, 1, 96), current_bar_colour);
    EXPECT_EQ(pixel(working, 1, 106), current_bar_colour);
    EXPECT_EQ(pixel(working, 62, 100), QColor(Qt::white));
    // The overall bar covers rows 111 to 121; 25% of 122 is 30.5, drawn as 31 pixels, so x=32 lies
    // past it.
    EXPECT_EQ(pixel(working, 1, 111), overall_bar_colour);
    EXPECT_EQ(pixel(working, 1, 121), overall_bar_colour);
    EXPECT_EQ(pixel(working, 32, 115), QColor(Qt::white));
    EXPECT_EQ(pixel(working, 1, 108), QColor(Qt::white));   // the gap between the bars

    // An unknown percent draws no bar; an idle window draws none at all.
    view.current_percent = -1;
    EXPECT_EQ(pixel(paint(view), 1, 100), QColor(Qt::white));
    view.current_percent = 50;
    // Idle state 0 draws neither bar even with both percents set, so painting depends on the
    // display state, not only on the percents.
    view.display_state = 0;
    const QImage idle = paint(view);
    EXPECT_EQ(pixel(idle, 1, 100), QColor(Qt::white));
    EXPECT_EQ(pixel(idle, 1, 115), QColor(Qt::white));
}

TEST(MainWindowPainting, TextsAreCentred)
{
    classic_view view;
    view.client = QSize(122, 122);
    view.status_text = QStringLiteral("Quenderlock v0.9 beta");
    const QImage image = paint(view);
    // Ink on both sides of the centre line in the heading and in the status line.
    const auto ink_between = [&image](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.pixelColor(x, y).lightness() < 128)
                    return true;
        return false;
    };
    // x=61 is the middle of 122 pixels, so ink on both sides shows the heading is centred, not
    // left-aligned.
    EXPECT_TRUE(ink_between(20, 61, 5, 20));
    EXPECT_TRUE(ink_between(61, 102, 5, 20));
    EXPECT_TRUE(ink_between(10, 61, 80, 94));
    EXPECT_TRUE(ink_between(61, 112, 80, 94));
    // Below row 95, where the bars go, nothing is drawn with the view's default values.
    EXPECT_FALSE(ink_between(0, 122, 95, 122));
}

class MainWindow : public ::testing::Test {
protected:
    program_state state;
    // The window reads these globals, and the tests set and inspect them through this reference.
    globals_singleton& g = state.g();
    // The question about the log after each job: not Yes, unless a test answers it itself.
    message_box_log log_question;
    std::unique_ptr<main_window> window;

    void SetUp() override
    {
        // Originals are kept and names left as they are, so output appears beside the input under
        // a known name, such as report.drp for report.txt.
        g.options.erase_originals = false;
        g.options.obfuscate_names = false;
        window = std::make_unique<main_window>();
        window->show();
    }
    void TearDown() override
    {
        // The window is destroyed first, while state and log_question still exist.
        window.reset();
        close_balloons();
    }
};

TEST_F(MainWindow, IsTheClassicWindow)
{
    // The outer 130x130 is the 122x122 client plus 8 pixels of frame in each direction.
    EXPECT_EQ(window->size(), QSize(130, 130));
    EXPECT_EQ(window->client_size(), QSize(122, 122));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quenderlock"));
    EXPECT_EQ(window->status_text(), QStringLiteral("Quenderlock v0.9 beta"));
    EXPECT_EQ(window->animation().frame_count(), 8u);
    EXPECT_TRUE(window->acceptDrops());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    g.options.always_on_top = false;
    // The option takes effect through apply_always_on_top, which here drops the stay-on-top flag.
    window->apply_always_on_top();
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->isVisible());

    window->move(321, 234);
    // The position is written into the options only once the move is processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(g.options.window_left, 321);
    EXPECT_EQ(g.options.window_top, 234);
}

TEST_F(MainWindow, DroppedFileIsEncryptedAndDecryptedBack)
{
    // 200000 bytes, shown later as 195.3 KB because 200000 / 1024 is 195.3125.
    const QString original = state.file("data/report.txt", 200000);
    QFile f(original);
    f.open(QIODevice::ReadOnly);
    const QByteArray contents = f.readAll();
    f.close();

    job_event_spy spy(*window);
    bool animated = false;
    bool rotating = false;
    QString status_seen;
    // The snapshot is taken on file-progress events, which arrive while the job runs, so
    // animation, rotation and status are seen live rather than after the end.
    spy.act = [&](const codec::job_event& e) {
        if (e.code == codec::event_file_progress) {
            animated = window->animation().running_timer() != 0;
            rotating = window->timers().running(TIMER_STATUS_ROTATION);
            status_seen = window->status_text();
        }
    };
    answer_password_dialog(QStringLiteral("pass word"));
    drop_paths(*window, {original});
    ASSERT_TRUE(wait_until([&] { return !spy.codes.empty() && spy.codes.back() == codec::event_batch_end; }));
    EXPECT_TRUE(animated);
    EXPECT_TRUE(rotating);
    EXPECT_EQ(status_seen, QStringLiteral("Cur. File: 195.3 KB"));
    // With names kept, the output is the input's name with the .drp extension, in the same folder.
    const QString encrypted = state.folder() + "/data/report.drp";
    ASSERT_TRUE(QFileInfo::exists(encrypted)) << files_in(state.folder() + "/data").join(',').toStdString();

    // The end of the job: idle again, lists emptied, the password wiped.
    EXPECT_EQ(g.display_state.load(), 0);
    // -1 is the unknown value that draws no bar, as the painting test shows.
    EXPECT_EQ(g.current_percent, -1);
    EXPECT_EQ(g.overall_percent, -1);
    EXPECT_EQ(window->animation().running_timer(), 0u);
    EXPECT_FALSE(window->timers().running(TIMER_STATUS_ROTATION));
    EXPECT_TRUE(g.job_file_list.empty());
    EXPECT_TRUE(g.dropped_items.empty());
    EXPECT_EQ(state.password(), QString());
    EXPECT_EQ(g.last_options.password_hint, g.options.password_hint);

    // Back again: only the .drp file is dropped, which puts the dialog in decrypt mode.
    QFile::remove(original);
    QString title;
    when_modal<CSelectPasswordDlg>([&title](CSelectPasswordDlg* dialog) {
        title = dialog->windowTitle();
        dialog->control<QLineEdit>(CSelectPasswordDlg::IDC_PASSWORD)->setText(QStringLiteral("pass word"));
        accept_dialog(dialog);
    });
    // Cleared so the wait below stops at this job's batch end, not the first job's.
    spy.codes.clear();
    drop_paths(*window, {encrypted});
    ASSERT_TRUE(wait_until([&] { return !spy.codes.empty() && spy.codes.back() == codec::event_batch_end; }));
    EXPECT_TRUE(title.endsWith(QStringLiteral("Mode: Decrypt")));
    QFile restored(original);
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
    // A byte-for-byte match with the original contents.
    EXPECT_EQ(restored.readAll(), contents);
}

// The overall bar of a one-file job follows the file's own progress (a job of several files
// moves it after each file, as before).
TEST_F(MainWindow, OverallBarMovesDuringAOneFileJob)
{
    // The same check runs for one file and for two, each file 1 << 20 bytes.
    for (const int files : {1, 2}) {
        SCOPED_TRACE(files);
        QStringList paths;
        for (int i = 0; i < files; ++i)
            paths << state.file(QStringLiteral("overall%1/f%2.bin").arg(files).arg(i), 1 << 20);
        job_event_spy spy(*window);
        // The bar as the window shows it when each event arrives, until the first file is done.
        std::vector<int> overall_seen;
        bool first_done = false;
        spy.act = [&](const codec::job_event& e) {
            if (first_done)
                return;
            overall_seen.push_back(g.overall_percent);
            // first_done is set by the file-done event itself, so that event's value is still
            // recorded and later ones are not.
            first_done = e.code == codec::event_file_done;
            if (files == 1 && e.code == codec::event_file_progress && e.number >= 50 && e.number < 60)
                keep_screenshot(*window, QStringLiteral("main-window-one-file-job-overall"));
        };
        answer_password_dialog(QStringLiteral("pw"));
        drop_paths(*window, paths);
        ASSERT_TRUE(wait_until([&] { return !spy.codes.empty() && spy.codes.back() == codec::event_batch_end; }));
        // Only values strictly between 0 and 100 count: with one file the bar shows them mid-file,
        // with two it moves only after a file ends, when recording has already stopped.
        const bool moved = std::any_of(overall_seen.begin(), overall_seen.end(), [](int p) { return p > 0 && p < 100; });
        EXPECT_EQ(moved, files == 1) << ::testing::PrintToString(overall_seen);
        // The bar is reset to the unknown value once the job ends.
        EXPECT_EQ(g.overall_percent, -1);
    }
}

TEST_F(MainWindow, CancelledDialogForgetsTheDrop)
{
    const QString file = state.file("a.txt", 10);
    bool answered = false;
    when_modal<CSelectPasswordDlg>([&answered](CSelectPasswordDlg* dialog) {
        answered = true;
        reject_dialog(dialog);
    });
    drop_paths(*window, {file});
    // Both must hold, since the flag is still set while the handler runs.
    ASSERT_TRUE(wait_until([&] { return answered && !g.password_dialog_open; }));
    EXPECT_TRUE(g.dropped_items.empty());
    EXPECT_FALSE(g.job.working());
    // Only the input remains: no output file was made.
    EXPECT_EQ(files_in(state.folder()), QStringList{QStringLiteral("a.txt")});
}

TEST_F(MainWindow, WhileWorkingDropsAreRefusedAndStoppingCancelsTheFile)
{
    // The first file is much larger than the second, so the job is still on it when the menu and
    // the question are handled.
    const QString first = state.file("first.bin", 4 << 20);
    const QString second = state.file("second.bin", 1000);
    message_box_log boxes;
    bool refused_close = false;
    QString menu_items;
    // Every box but the stop question is answered OK; while that question is open, the answer
    // tries a close and a drop against the busy window.
    boxes.answer = [&](const varn32qt_testing::message_box_request& r) {
        if (r.text != QStringLiteral("Really stop?"))
            return mb::id_ok;
        // The worker is paused while the question is open: the job still works.
        refused_close = !window->close() && window->isVisible();
        drop_files_event busy_drop(build_drop_block({make_string(u"/x")}));
        // Sent rather than posted, so the drop is handled while the question is still open.
        QCoreApplication::sendEvent(window.get(), &busy_drop);
        return mb::id_yes;
    };
    job_event_spy spy(*window);
    bool stop_sent = false;
    spy.act = [&](const codec::job_event& e) {
        if (e.code != codec::event_file_start || stop_sent)
            return;
        // Only the first file-start event acts; later ones would open the menu again.
        stop_sent = true;
        // The working menu: the version as its default item, then "Minimize" and "Stop".
        QTimer::singleShot(0, [&menu_items] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* item : menu->actions())
                menu_items += (item->isSeparator() ? QStringLiteral("-") : item->text()) +
                              (item->isEnabled() ? QString() : QStringLiteral("(off)")) + QLatin1Char('|');
            if (QAction* stop = find_menu_command(menu, ID_STOP_JOB))
                stop->trigger();
            menu->close();
        });
        // A right-button press inside the client area opens the working menu.
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(60, 60), window->mapToGlobal(QPointF(60, 60)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &right);
    };
    answer_password_dialog(QStringLiteral("pw"));
    drop_paths(*window, {first, second});
    ASSERT_TRUE(wait_until([&] { return !spy.codes.empty() && spy.codes.back() == codec::event_batch_end; }));

    // The default item, a separator, then Minimize and Stop, all enabled.
    EXPECT_EQ(menu_items, QStringLiteral("Quenderlock v0.9 beta|-|Minimize to System Tray|"
                                         "Stop Encrypting/Decrypting|"));
    EXPECT_TRUE(boxes.saw(QStringLiteral("Really stop?")));
    EXPECT_TRUE(boxes.saw(load_string(2007)));
    EXPECT_TRUE(refused_close);
    EXPECT_FALSE(boxes.saw(load_string(1500)));   // no question while a job works
    EXPECT_TRUE(g.job.cancelled());
    // The cancelled file leaves no output; the second was never touched.
    EXPECT_EQ(files_in(state.folder()), (QStringList{QStringLiteral("first.bin"), QStringLiteral("second.bin")}));
    EXPECT_EQ(g.display_state.load(), 0);
}

TEST_F(MainWindow, QuittingAsksFirst)
{
    message_box_log boxes;
    // Every box is answered No, so the close is refused and the window stays.
    boxes.answer = [](const auto&) { return mb::id_no; };
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(boxes.saw(load_string(1500)));
    // Alt+X reaches the same path.
    boxes.seen.clear();
    send_command(window.get(), ID_QUIT);
    EXPECT_TRUE(boxes.saw(QStringLiteral("Really quit Quenderlock?")));
}

TEST_F(MainWindow, SecondStartWithoutPathsBringsTheWindowBack)
{
    // Offscreen there is no tray: the window waits on the task bar.
    ASSERT_TRUE(window->tray().init());
    window->tray().start_minimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->in_tray());
    ASSERT_TRUE(window->isMinimized());
    // The activation a second start sends through the channel, posted here directly; the window
    // must leave its minimized state.
    QCoreApplication::postEvent(window.get(), new private_message_event(WM_APP_ACTIVATE));
    ASSERT_TRUE(wait_until([&] { return !window->isMinimized(); }, 5000));
}

TEST_F(MainWindow, CommandLineItemsAreOpenedAsADrop)
{
    const QString file = state.file("cmd.txt", 10);
    // Items in command_line_items are opened when WM_APP_OPEN_ARGUMENTS arrives, which opens the
    // password dialog just as a drop does.
    append_to_list(g.command_line_items, file);
    QString title;
    when_modal<CSelectPasswordDlg>([&title](CSelectPasswordDlg* dialog) {
        title = dialog->windowTitle();
        reject_dialog(dialog);
    });
    QCoreApplication::postEvent(window.get(), new private_message_event(WM_APP_OPEN_ARGUMENTS));
    ASSERT_TRUE(wait_until([&] { return !title.isEmpty() && !g.password_dialog_open; }));
    // A plain file puts the dialog in encrypt mode, unlike the .drp drop in the round-trip test.
    EXPECT_TRUE(title.endsWith(QStringLiteral("Mode: Encrypt")));
}
