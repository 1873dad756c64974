// The tray and the hotkey on a real X server (run under xvfb-run with QT_QPA_PLATFORM=xcb):
// trayer is the tray host, xmessage the other program that has the focus, xdotool the user's
// keyboard and mouse. Elsewhere these tests are skipped.
#include <dlfcn.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

#include "program/globals_singleton.h"
#include "quenderlock/main_window.h"
#include "program/password_buffer.h"
#include "quenderlock/quick_restore.h"
#include "quenderlock/select_password_dlg.h"
#include "tray_fixture.h"
#include "varn32/drop_items.h"
#include "varn32ctrl/command.h"
#include "varn32ctrl/quick_restore_configure_dlg_vn.h"
#include "varn32kbhook/kbhook.h"
#include "varn32keygrab/keyboard_hook.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/resources.h"
#include "varn32qt/testing.h"
#include "widget_test_support.h"
#include "varn32qt/message_boxes.h"

namespace {

// Only an exit code of 0 counts as success, so failing to start or a crash are failures too.
bool run(const QString& program, const QStringList& arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

// Waits at most 10 s and then returns whatever output was read, trimmed. A run that times out can
// therefore give an empty or partial answer.
QString output_of(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Keeps a picture of the whole screen and an enlarged one of the tray's corner.
void keep_screen(const QString& name)
{
    // Pictures are only kept when QL_SCREENSHOT_DIR is set; otherwise this does nothing.
    const QString folder = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    screen.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    // The bottom-right 200x50 strip is where trayer sits, given its bottom edge and right
    // alignment. It is scaled four times, with fast scaling so the pixels stay sharp.
    const QRect corner(screen.width() - 200, screen.height() - 50, 200, 50);
    screen.copy(corner).scaled(800, 200, Qt::KeepAspectRatio, Qt::FastTransformation)
        .save(QDir(folder).filePath(name + QStringLiteral("_tray.png")));
}

class TrayOnX : public ::testing::Test {
protected:
    globals_singleton g;
    QTemporaryDir dir;
    QProcess trayer;
    QProcess other;   // the program that has the focus when the hotkey is pressed
    std::unique_ptr<main_window> window;
    // Every message box text the answerer saw, in order. Tests check it both for silence and for
    // exact content.
    QStringList messages;

    void SetUp() override
    {
        // Without xcb, or without any of the three tools, each test is skipped. TearDown still
        // runs, and copes with a null window and with processes that never started.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        for (const char* tool : {"trayer", "xdotool", "xmessage"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        // The tray host comes up before the window, so the tray's init finds a system tray to
        // join.
        start_tray_host();
        g.paths.keyboard_hook_library = qEnvironmentVariable("QL_BIN_DIR").toStdU16String() + u"/libvarn32kbhook.so";
        g.options.password.Allocate(password_buffer_bytes, 0);
        g.options.erase_originals = false;
        g.options.obfuscate_names = false;
        g.options.sounds_enabled = false;
        g.options.always_on_top = false;
        // Every box is recorded and answered "no". The one expected box is the log question after
        // a job.
        varn32qt_testing::set_message_box_answerer([this](const varn32qt_testing::message_box_request& r) {
            messages << r.text;
            return mb::id_no;   // the log question is answered, nothing else is asked here
        });
        window = std::make_unique<main_window>();
        window->show();
        ASSERT_TRUE(window->tray().init());
        ASSERT_TRUE(wait_until([&] { return window->isVisible(); }, 10000));
    }

    void TearDown() override
    {
        // The hook is removed and the answerer cleared before the window goes; both processes are
        // killed last.
        remove_quick_restore_hook();
        varn32qt_testing::set_message_box_answerer({});
        window.reset();
        for (QProcess* process : {&other, &trayer}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    void start_tray_host()
    {
        trayer.start(QStringLiteral("trayer"),
                     {"--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "24",
                      "--transparent", "false", "--tint", "0xd4d0c8", "--SetDockType", "true", "--expand", "true"});
        ASSERT_TRUE(trayer.waitForStarted(10000));
        // The tray counts as up only once Qt sees a system tray, which can lag behind trayer
        // starting.
        ASSERT_TRUE(wait_until([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 15000)) << "trayer did not come up";
    }

    // The icon in the tray, with its place in the host.
    QRect icon_rect()
    {
        QSystemTrayIcon* icon = window->tray().tray().icon_object();
        // An invalid rect means no visible icon, and the tests use isValid() as "the icon is in
        // the tray".
        return icon && icon->isVisible() ? icon->geometry() : QRect();
    }

    // Another program takes the focus: the hotkey must work from there.
    void focus_other_program()
    {
        // xmessage is started once and reused on later calls. Its class name qlother is what the
        // xdotool search looks for.
        if (other.state() == QProcess::NotRunning) {
            other.start(QStringLiteral("xmessage"), {"-name", "qlother", "-geometry", "320x80+300+150", "another program"});
            ASSERT_TRUE(other.waitForStarted(10000));
        }
        QString id;
        ASSERT_TRUE(wait_until([&] {
            // The search prints one window id per line and the first is taken. It is retried
            // because the window may not be mapped yet.
            id = output_of(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--classname", "qlother"}).section('\n', 0, 0);
            return !id.isEmpty();
        }, 10000));
        // --sync waits for the focus to move; the test then waits until this program's window is
        // no longer active.
        ASSERT_TRUE(run(QStringLiteral("xdotool"), {"windowfocus", "--sync", id}));
        ASSERT_TRUE(wait_until([&] { return !window->isActiveWindow(); }, 5000));
    }

    void press(const QString& keys)
    {
        ASSERT_TRUE(run(QStringLiteral("xdotool"), {"key", keys}));
    }

    // The hotkey toggles at most once per 300 ms: wait until it is armed again.
    static void let_the_toggle_rearm() { QTest::qWait(450); }

    void use_combination(bool alt, bool ctrl, bool shift, const std::u16string& key)
    {
        // Only the options are set here. Installing the hook is a separate call in each test.
        g.options.quick_restore_enabled = true;
        g.options.quick_restore_alt = alt;
        g.options.quick_restore_ctrl = ctrl;
        g.options.quick_restore_shift = shift;
        g.options.quick_restore_key = key;
    }

    // Creates file0.txt, file1.txt and so on in a "job" folder. Each file holds the given number
    // of 'q' bytes, so make_files(12, 64 * 1024) gives twelve files of 65536 bytes.
    QString make_files(int count, int bytes)
    {
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("job"));
        QDir().mkpath(folder);
        const QByteArray content(bytes, 'q');
        for (int i = 0; i < count; ++i) {
            QFile f(QDir(folder).filePath(QStringLiteral("file%1.txt").arg(i)));
            f.open(QIODevice::WriteOnly);
            f.write(content);
        }
        return folder;
    }
};

// Stops the worker at its first event, so the job stays in work while the tray is looked at.
class pause_at_first_event : public QObject {
public:
    explicit pause_at_first_event(globals_singleton& g) : g_(g) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // paused_ only latches once Suspend() succeeds, so a failed suspend is tried again at the
        // next job event.
        if (int(e->type()) == WM_APP_JOB_EVENT && !paused_)
            paused_ = g_.job.Suspend();
        // Returning false passes every event on, so the window still handles the event that
        // triggered the pause.
        return false;
    }
    bool paused() const { return paused_; }

private:
    globals_singleton& g_;
    bool paused_ = false;
};

TEST_F(TrayOnX, JobInTheTrayAnimatesShowsProgressBlinksAtTheEndAndDoubleClickBringsTheQuestion)
{
    g.options.auto_minimize_systray = true;
    const QString folder = make_files(12, 64 * 1024);
    pause_at_first_event pause(g);
    // Installed before the drop is posted, so that the very first job event is caught.
    window->installEventFilter(&pause);
    modal_watch watch;
    // The password dialog gets the same text in both fields and is accepted, which lets the job
    // start without a person at the keyboard.
    watch.act = [&](QWidget* modal) {
        if (auto* password = qobject_cast<CSelectPasswordDlg*>(modal)) {
            password->control<QLineEdit>(CSelectPasswordDlg::IDC_PASSWORD)->setText(QStringLiteral("tray walk"));
            password->control<QLineEdit>(CSelectPasswordDlg::IDC_RETYPE)->setText(QStringLiteral("tray walk"));
            static_cast<QDialog*>(password)->accept();
        }
    };
    // Posted rather than sent, so the drop is handled inside the event loop that wait_until runs.
    QCoreApplication::postEvent(window.get(), new drop_files_event(build_drop_block({make_string(to_u16(folder))})));

    // "AutoMinimizeSystray": the window goes to the tray as the job starts, with the working
    // animation; the tooltip follows the job.
    ASSERT_TRUE(wait_until([&] { return pause.paused() && window->in_tray() && icon_rect().isValid(); }, 30000));
    EXPECT_FALSE(window->isVisible());
    varn32::systray& tray = window->tray().tray();
    // These timer and frame-count values are the job animation's. After the job ends the count
    // becomes 2 while the timer stays the same.
    EXPECT_EQ(tray.running_timer(), 15u);
    EXPECT_EQ(tray.anim_icon_count(), 6u);
    ASSERT_TRUE(wait_until([&] { return tray.icon_object()->toolTip().startsWith(QStringLiteral("Cur: ")); }, 5000));
    // The count of 12 comes from make_files above.
    EXPECT_TRUE(tray.icon_object()->toolTip().endsWith(QStringLiteral(" (12 Files)"))) << tray.icon_object()->toolTip().toStdString();
    const qint64 first_icon = tray.shown_icon().cacheKey();
    // A change of cacheKey shows that a different picture is in the tray, which proves the
    // animation runs.
    ASSERT_TRUE(wait_until([&] { return tray.shown_icon().cacheKey() != first_icon; }, 5000)) << "the icon does not move";
    keep_screen(QStringLiteral("tray_working"));
    // The pointer resting on the icon shows the progress as its tooltip (a picture only: the
    // host decides when tooltips show).
    const QPoint over = icon_rect().center();
    // Not asserted: whether a tooltip shows is up to the host, and the picture is kept only if one
    // appears.
    run(QStringLiteral("xdotool"), {"mousemove", "--sync", QString::number(over.x()), QString::number(over.y())});
    if (wait_until([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("QTipLabel"))
                    return true;
            return false;
        }, 3000)) {
        QTest::qWait(250);   // painted, not only mapped
        keep_screen(QStringLiteral("tray_tooltip"));
    }

    // The job ends in the tray: the icon blinks (159 and 166) and the log question waits.
    window->removeEventFilter(&pause);
    // Lets the suspended job finish. With the filter removed, no further event can pause it.
    g.job.Resume();
    // Waits for the job to end and for the two-frame blink, which together mean the job ended
    // while in the tray.
    ASSERT_TRUE(wait_until([&] { return !g.job.working() && tray.anim_icon_count() == 2; }, 60000));
    EXPECT_TRUE(g.log_question_pending);
    EXPECT_TRUE(window->in_tray());
    EXPECT_EQ(tray.running_timer(), 15u);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // After the job, the tooltip returns to the program's title text.
    ASSERT_TRUE(wait_until([&] { return tray.icon_object()->toolTip() == QStringLiteral("Quenderlock v0.9 beta"); }, 5000));
    const qint64 blink = tray.shown_icon().cacheKey();
    // A second icon change proves the blink really alternates.
    ASSERT_TRUE(wait_until([&] { return tray.shown_icon().cacheKey() != blink; }, 5000));
    keep_screen(QStringLiteral("tray_job_done"));

    // A double-click on the icon brings the window back, the icon goes, the question comes.
    const QPoint centre = icon_rect().center();
    // (The pointer may rest there already: a synchronous move would wait for a motion.)
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {"mousemove", QString::number(centre.x()), QString::number(centre.y()),
                                               "click", "--repeat", "2", "--delay", "60", "1"}));
    // The question box is recorded by the answerer, so a non-empty messages list means it has
    // come.
    ASSERT_TRUE(wait_until([&] { return window->isVisible() && !messages.isEmpty(); }, 10000));
    EXPECT_FALSE(window->in_tray());
    // The icon object is destroyed and the timer stopped once the window is back. The pending
    // question is cleared because it has now been asked.
    EXPECT_EQ(tray.icon_object(), nullptr);
    EXPECT_EQ(tray.running_timer(), 0u);
    EXPECT_FALSE(g.log_question_pending);
    // The question asked must be the text load_string gives for 1001.
    EXPECT_EQ(messages.value(0), load_string(1001));
    keep_screen(QStringLiteral("tray_restored"));
}

TEST_F(TrayOnX, WithAutoRestoreTheWindowComesBackAtTheJobsEndAndAsks)
{
    g.options.auto_minimize_systray = true;
    g.options.auto_restore_systray = true;
    const QString folder = make_files(3, 4096);
    bool went_to_tray = false;
    modal_watch watch;
    watch.act = [&](QWidget* modal) {
        if (auto* password = qobject_cast<CSelectPasswordDlg*>(modal)) {
            password->control<QLineEdit>(CSelectPasswordDlg::IDC_PASSWORD)->setText(QStringLiteral("back again"));
            password->control<QLineEdit>(CSelectPasswordDlg::IDC_RETYPE)->setText(QStringLiteral("back again"));
            static_cast<QDialog*>(password)->accept();
        }
    };
    // Polled every 5 ms and latched, because with three small files the window may sit in the tray
    // only briefly before auto-restore brings it back.
    QTimer tray_watch;
    tray_watch.setInterval(5);
    QObject::connect(&tray_watch, &QTimer::timeout, [&] { went_to_tray = went_to_tray || window->in_tray(); });
    tray_watch.start();
    QCoreApplication::postEvent(window.get(), new drop_files_event(build_drop_block({make_string(to_u16(folder))})));
    ASSERT_TRUE(wait_until([&] { return !messages.isEmpty(); }, 30000));
    EXPECT_TRUE(went_to_tray);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->in_tray());
    EXPECT_EQ(window->tray().tray().icon_object(), nullptr);
    // Exactly one box, the question, and no error.
    EXPECT_EQ(messages, QStringList{load_string(1001)});
}

TEST_F(TrayOnX, TheIconsMenuOpensTheWindowAndTheTrayGoingAwayBringsItBack)
{
    send_command(window.get(), ID_MINIMIZE_TO_TRAY);
    ASSERT_TRUE(wait_until([&] { return icon_rect().isValid(); }, 10000));
    EXPECT_FALSE(window->isVisible());
    // running_timer is 0 when no animation runs.
    EXPECT_EQ(window->tray().tray().running_timer(), 0u);   // no job: no animation

    // A right-click on the icon shows its menu; "Open Quenderlock" brings the window back.
    QStringList items;
    QString preferred;
    QTimer menu_watch;
    menu_watch.setInterval(20);
    // The menu is read once, guarded by items being empty. Its default action is then triggered
    // and the menu closed, standing in for the user's choice.
    QObject::connect(&menu_watch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !items.isEmpty())
            return;
        for (QAction* action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        preferred = menu->defaultAction() ? menu->defaultAction()->text() : QString();
        menu->defaultAction()->trigger();
        menu->close();
    });
    menu_watch.start();
    // The host places a new icon a moment after it arrives: the click is repeated until the
    // menu has come.
    QElapsedTimer since_click;
    ASSERT_TRUE(wait_until([&] {
        if (!items.isEmpty())
            return true;
        // A right-click (button 3) is sent at most every 700 ms until the menu has been seen.
        if (!since_click.isValid() || since_click.elapsed() > 700) {
            const QPoint centre = icon_rect().center();
            run(QStringLiteral("xdotool"), {"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "3"});
            since_click.start();
        }
        return false;
    }, 15000));
    ASSERT_TRUE(wait_until([&] { return window->isVisible() && !window->in_tray(); }, 10000));
    // Separators are recorded as "-", so this checks order and layout together.
    EXPECT_EQ(items, (QStringList{"Open Quenderlock", "-", "Help", "Quit"}));
    EXPECT_EQ(preferred, QStringLiteral("Open Quenderlock"));
    EXPECT_FALSE(icon_rect().isValid());

    send_command(window.get(), ID_MINIMIZE_TO_TRAY);
    ASSERT_TRUE(wait_until([&] { return icon_rect().isValid(); }, 10000));
    // With the host gone the icon has nowhere to live, and the window must come back by itself.
    trayer.kill();
    trayer.waitForFinished(5000);
    ASSERT_TRUE(wait_until([&] { return window->isVisible() && !window->in_tray(); }, 10000));
}

TEST_F(TrayOnX, HotkeyFromAnotherProgramTogglesAndTheDialogMovesTheGrab)
{
    // Alt+Q, with no Ctrl and no Shift.
    use_combination(true, false, false, u"Q");
    ASSERT_TRUE(install_quick_restore_hook(window.get()));
    ASSERT_TRUE(quick_restore_hook_installed());

    focus_other_program();
    press(QStringLiteral("alt+q"));
    // The same key from another program sends the window to the tray, and a second press brings it
    // back.
    ASSERT_TRUE(wait_until([&] { return window->in_tray() && !window->isVisible(); }, 10000));
    EXPECT_TRUE(icon_rect().isValid());
    EXPECT_EQ(window->tray().tray().running_timer(), 0u);   // a hotkey minimise has no animation
    let_the_toggle_rearm();
    focus_other_program();
    press(QStringLiteral("alt+q"));
    ASSERT_TRUE(wait_until([&] { return !window->in_tray() && window->isVisible(); }, 10000));
    let_the_toggle_rearm();

    // Another modifier held: not the combination.
    focus_other_program();
    // Ctrl held as well as Alt does not match, so the window stays where it is.
    press(QStringLiteral("ctrl+alt+q"));
    QTest::qWait(500);
    EXPECT_TRUE(window->isVisible());

    // The dialog takes Ctrl+Shift+R; the grab moves to it at once.
    modal_watch watch;
    watch.act = [&](QWidget* modal) {
        if (auto* dialog = qobject_cast<CQuickRestoreConfigureDlgVN*>(modal)) {
            // Clicked on a later turn of the event loop, not from inside the poll that noticed the
            // dialog.
            QTimer::singleShot(0, dialog, [dialog] {
                dialog->control<QPushButton>(CQuickRestoreConfigureDlgVN::IDC_NEXT_KEY)->click();
            });
        } else if (auto* capture = qobject_cast<CKeyCaptureDlgVN*>(modal)) {
            auto* owner = qobject_cast<CQuickRestoreConfigureDlgVN*>(capture->parentWidget());
            // The capture dialog takes Ctrl+Shift+R; OK on its owner follows 50 ms later.
            QTest::keyClick(capture, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
            QTimer::singleShot(50, owner, [owner] { owner->control<QPushButton>(CDialogVN::IDOK)->click(); });
        }
    };
    // Returns true once OK is pressed. The options then hold the new combination and the hook has
    // moved to it.
    ASSERT_TRUE(change_quick_restore_combination(window.get(), window.get()));
    EXPECT_FALSE(g.options.quick_restore_alt);
    EXPECT_TRUE(g.options.quick_restore_ctrl);
    EXPECT_TRUE(g.options.quick_restore_shift);
    EXPECT_EQ(g.options.quick_restore_key, u"R");
    ASSERT_TRUE(quick_restore_hook_installed());
    let_the_toggle_rearm();

    focus_other_program();
    // Alt+Q no longer matches after the move, so the window stays visible.
    press(QStringLiteral("alt+q"));
    QTest::qWait(500);
    EXPECT_TRUE(window->isVisible()) << "the old combination still acts";
    press(QStringLiteral("ctrl+shift+r"));
    ASSERT_TRUE(wait_until([&] { return window->in_tray(); }, 10000));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // Switching the hotkey off removes the hook and clears the option together.
    set_quick_restore_enabled(window.get(), false);
    EXPECT_FALSE(quick_restore_hook_installed());
    EXPECT_FALSE(g.options.quick_restore_enabled);
}

TEST_F(TrayOnX, ACombinationThatCannotBeGrabbedIsReportedAndTheProgramGoesOn)
{
    // Another X client holds Ctrl+Alt+G.
    std::string error;
    // A grab with a callback that does nothing holds Ctrl+Alt+G, so installing the same
    // combination fails as taken.
    varn32keygrab::hook_handle held = varn32keygrab::set_keyboard_hook(
        [](int, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; }, {true, true, false, u"G"}, error);
    ASSERT_TRUE(held) << error;

    struct case_t {
        bool alt, ctrl, shift;
        std::u16string key;
        const char* says;
    };
    // The three cases cover a combination that is already taken, a key name the keyboard lacks,
    // and a key with no modifier.
    const case_t cases[] = {
        {true, true, false, u"G", "ALT+CTRL+G: the key combination is already taken by another program."},
        {true, false, false, u"NoSuchKey", "ALT+NoSuchKey: this keyboard has no key named \"NoSuchKey\"."},
        {false, false, false, u"Q", "Q: the combination needs Alt, Ctrl or Shift."},
    };
    for (const case_t& c : cases) {
        messages.clear();
        use_combination(c.alt, c.ctrl, c.shift, c.key);
        EXPECT_FALSE(install_quick_restore_hook(window.get()));
        EXPECT_FALSE(quick_restore_hook_installed());
        // Joined with '|' so that exactly one box, with this text after the fixed prefix, passes.
        EXPECT_EQ(messages.join('|'), QStringLiteral("Unable to setup keyboard hook\n\n") + QString::fromUtf8(c.says));
        // The Options window opens with the hotkey off, as after a failed "Enable" there.
        EXPECT_FALSE(g.options.quick_restore_enabled);
        // Once per run: trying again says nothing more.
        messages.clear();
        // The option is turned back on so that the retry attempts the install again, this time
        // without a message.
        g.options.quick_restore_enabled = true;
        EXPECT_FALSE(install_quick_restore_hook(window.get()));
        EXPECT_TRUE(messages.isEmpty());
    }
    EXPECT_TRUE(window->isVisible());
}

// The hook library on its own: each press and each release of the combination posts the
// message once; nothing is posted before it knows its window.
struct counting_window : kbhook_window {
    // posts counts every call to post_message; message keeps the last message value posted.
    std::atomic<int> posts{0};
    std::atomic<std::uint32_t> message{0};
};

TEST_F(TrayOnX, HookLibraryPostsForThePressAndTheRelease)
{
    // RTLD_NOW resolves every symbol at load, so a missing symbol fails here and not later during
    // a key press.
    void* library = dlopen((qEnvironmentVariable("QL_BIN_DIR") + QStringLiteral("/libvarn32kbhook.so")).toLocal8Bit().constData(),
                           RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto init = reinterpret_cast<init_kbhook_fn>(dlsym(library, "init_kbhook"));
    const auto proc = reinterpret_cast<kbhook_proc_fn>(dlsym(library, "kbhook_proc"));
    ASSERT_TRUE(init && proc);
    counting_window target;
    // The cast is valid because the only window handed to the library is target, which is a
    // counting_window.
    target.post_message = [](kbhook_window* w, std::uint32_t message, std::uintptr_t, std::intptr_t) {
        auto* counter = static_cast<counting_window*>(w);
        counter->message = message;
        ++counter->posts;
    };

    std::string error;
    varn32keygrab::hook_handle hook = varn32keygrab::set_keyboard_hook(proc, {true, false, false, u"Q"}, error);
    ASSERT_TRUE(hook) << error;
    focus_other_program();
    press(QStringLiteral("alt+q"));   // no window known yet
    QTest::qWait(300);
    EXPECT_EQ(target.posts.load(), 0);
    // The library is told its window while no hook runs, as the program does it.
    varn32keygrab::unhook_keyboard_hook(hook);
    // The message value given here is the one the posts must carry, as checked below.
    init(&target, 33018, 1, 0, 0, u"Q");
    hook = varn32keygrab::set_keyboard_hook(proc, {true, false, false, u"Q"}, error);
    ASSERT_TRUE(hook) << error;
    // Q goes up while Alt is still held.
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {"keydown", "alt", "keydown", "q", "keyup", "q", "keyup", "alt"}));
    ASSERT_TRUE(wait_until([&] { return target.posts.load() >= 2; }, 5000));
    QTest::qWait(300);
    // The extra wait shows that no third post arrives late.
    EXPECT_EQ(target.posts.load(), 2);
    EXPECT_EQ(target.message.load(), 33018u);
    press(QStringLiteral("ctrl+alt+q"));
    QTest::qWait(300);
    EXPECT_EQ(target.posts.load(), 2);
    // Caps Lock on does not hide the combination.
    press(QStringLiteral("Caps_Lock"));
    ASSERT_TRUE(run(QStringLiteral("xdotool"), {"keydown", "alt", "keydown", "q", "keyup", "q", "keyup", "alt"}));
    press(QStringLiteral("Caps_Lock"));
    ASSERT_TRUE(wait_until([&] { return target.posts.load() >= 4; }, 5000)) << target.posts.load();
    // Unhooked before dlclose, so no hook calls into the library once it is unloaded.
    varn32keygrab::unhook_keyboard_hook(hook);
    dlclose(library);
}

} // namespace
