// The tray and the key-combination dialog without a tray host: the tooltip texts, the icon
// animation's timing, minimising where no tray exists, and capturing a combination.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "program/globals_singleton.h"
#include "quenderlock/main_window.h"
#include "quenderlock/main_window_tray.h"
#include "quenderlock/quick_restore.h"
#include "tray_fixture.h"
#include "varn32ctrl/quick_restore_configure_dlg_vn.h"
#include "varn32qt/systray.h"
#include "widget_test_support.h"

namespace {

// The second case expects -1 in both percentage fields to read as 0%. The third expects 2 in the
// second field to prefix "Erasing. Please wait..." and show both percentages as 100%, though 70
// and 90 are given. The last expects false in the first field to give only the version text,
// ignoring the rest.
TEST(TrayTooltip, FollowsTheJob)
{
    struct case_t {
        tray_tooltip_facts facts;
        const char* text;
    };
    const case_t cases[] = {
        {{true, 3, 40, 12, u"1.50 MB", 3}, "Cur: 40%, Overall: 12%, Total 1.50 MB (3 Files)"},
        {{true, 5, -1, -1, u"0 bytes", 0}, "Cur: 0%, Overall: 0%, Total 0 bytes (0 Files)"},
        {{true, 2, 70, 90, u"2 KB", 7}, "Erasing. Please wait...\nCur: 100%, Overall: 100%, Total 2 KB (7) Files)"},
        {{false, 0, 40, 12, u"2 KB", 7}, "Quenderlock v0.9 beta"},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(tray_tooltip_text(c.facts).toStdString(), c.text);
}

// A shown window with a tray set up on it. The tray's clock is replaced by the now field, so the
// tests move time forward by adding to now instead of sleeping.
class TrayIcon : public ::testing::Test {
protected:
    QWidget window;
    varn32::systray tray;
    std::uint32_t now = 5000;

    void SetUp() override
    {
        window.resize(130, 130);
        window.show();
        // The third and fifth arguments are resource numbers that must exist: the test below shows
        // that 9999 in either place makes init return false. 32781 comes back as the data of the
        // menu's default action.
        ASSERT_TRUE(tray.init(&window, varn32::systray::no_resource, 159, rgb(0, 255, 0), 134, 32781,
                              QStringLiteral("Quenderlock v0.9 beta"), QStringLiteral("a"), QStringLiteral("b")));
        // This must come after init and before any animate call, so that every duration check
        // reads the test's clock.
        tray.set_tick_source([this] { return now; });
    }
};

TEST_F(TrayIcon, InitLoadsTheIconAndTheMenuWithItsDefaultItem)
{
    EXPECT_FALSE(tray.normal_icon().isNull());
    ASSERT_NE(tray.menu(), nullptr);
    QStringList items;
    // Separators are recorded as "-" so the menu's whole layout, including where the separator
    // sits, is compared in one list.
    for (QAction* action : tray.menu()->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, (QStringList{"Open Quenderlock", "-", "Help", "Quit"}));
    ASSERT_NE(tray.menu()->defaultAction(), nullptr);
    EXPECT_EQ(tray.menu()->defaultAction()->data().toInt(), 32781);

    varn32::systray missing;
    EXPECT_FALSE(missing.init(&window, varn32::systray::no_resource, 9999, rgb(0, 255, 0), 134, 32781, {}, {}, {}));
    EXPECT_FALSE(missing.init(&window, varn32::systray::no_resource, 159, rgb(0, 255, 0), 9999, 32781, {}, {}, {}));
}

TEST_F(TrayIcon, WithoutATrayTheWindowGoesToTheTaskBarAndComesBack)
{
    // The offscreen test platform has no tray host; without this precondition the rest of the test
    // would check the tray path instead.
    ASSERT_FALSE(varn32::systray::tray_available());
    tray.minimize(true);
    EXPECT_TRUE(tray.minimized());
    EXPECT_TRUE(tray.on_task_bar());
    EXPECT_TRUE(window.isMinimized());
    EXPECT_EQ(tray.icon_object(), nullptr);
    tray.restore(true);
    EXPECT_FALSE(tray.minimized());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(TrayIcon, AnimationStepsStopsAfterItsDurationAndIgnoresOtherTimers)
{
    tray.minimize(true);
    // Four resource numbers are given, but 9999 has no bitmap and is dropped rather than kept as
    // an empty icon.
    tray.set_anim_icons({160, 161, 9999, 162}, true, rgb(0, 255, 0));
    EXPECT_EQ(tray.anim_icon_count(), 3u);   // no bitmap 9999: one icon less
    // A 300 ms step with a 1000 ms total; the timer id it starts is 15.
    ASSERT_TRUE(tray.animate(300, 1000));
    EXPECT_EQ(tray.running_timer(), 15u);

    const QString text = QStringLiteral("Cur: 1%");
    // A timer id that is not the animation's (16) returns 1 and leaves the step unchanged, so
    // other timers sharing the handler pass through.
    EXPECT_EQ(tray.systray_anim_timer_handler(16, 0, &text), 1);
    EXPECT_EQ(tray.anim_step(), 0u);
    EXPECT_EQ(tray.systray_anim_timer_handler(15, 0, &text), 0);
    EXPECT_EQ(tray.anim_step(), 1u);
    EXPECT_EQ(tray.shown_icon().cacheKey(), tray.anim_icon(1).cacheKey());
    // With now at 6000, exactly 1000 ms have passed since animate; the animation only stops once
    // the elapsed time exceeds the duration.
    now += 1000;   // not yet past the duration
    tray.systray_anim_timer_handler(15, 0, &text);
    EXPECT_EQ(tray.anim_step(), 2u);
    // At 1001 ms the handler stops the timer (running_timer becomes 0) and puts the normal icon
    // back instead of leaving the last frame showing.
    now += 1;
    EXPECT_EQ(tray.systray_anim_timer_handler(15, 0, &text), 0);
    EXPECT_EQ(tray.running_timer(), 0u);
    EXPECT_EQ(tray.shown_icon().cacheKey(), tray.normal_icon().cacheKey());

    // With without_end, the elapsed time is never compared: even 100000 ms later the timer id is
    // still 15.
    ASSERT_TRUE(tray.animate(300, varn32::systray::without_end));
    now += 100000;
    tray.systray_anim_timer_handler(15, 0, nullptr);
    EXPECT_EQ(tray.running_timer(), 15u);
    tray.restore(true);   // every restore ends the animation
    EXPECT_EQ(tray.running_timer(), 0u);
}

// Counts the zoom outlines shown: frameless tool windows that are frames.
class outline_counter : public QObject {
public:
    // Incremented once for each outline shown while the filter is installed.
    int shown = 0;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* frame = qobject_cast<QFrame*>(watched);
        if (e->type() == QEvent::Show && frame && frame->isWindow() && frame->windowFlags().testFlag(Qt::ToolTip))
            ++shown;
        // Returning false lets every event go on to its target, so counting never changes what the
        // tray does.
        return false;
    }
};

TEST_F(TrayIcon, ZoomOnlyWhereTheDesktopAnimatesWindowsAndNotWhenAskedWithout)
{
    // The two effect flags are global to the application; they are saved here and put back at the
    // end so later tests see the desktop's own setting.
    const bool general = QApplication::isEffectEnabled(Qt::UI_General);
    const bool menus = QApplication::isEffectEnabled(Qt::UI_AnimateMenu);
    struct case_t {
        bool animations_on;
        bool no_animation;
        bool zooms;
    };
    // Zoom outlines should appear only when effects are on and the caller does not ask for no
    // animation; both other cases expect none.
    for (const case_t c : {case_t{true, false, true}, case_t{true, true, false}, case_t{false, false, false}}) {
        QApplication::setEffectEnabled(Qt::UI_General, c.animations_on);
        QApplication::setEffectEnabled(Qt::UI_AnimateMenu, c.animations_on);
        outline_counter outlines;
        // The filter is installed on the application, so it sees Show events of top-level frames
        // created anywhere during minimize and restore.
        qApp->installEventFilter(&outlines);
        tray.minimize(c.no_animation);
        tray.restore(c.no_animation);
        qApp->removeEventFilter(&outlines);
        EXPECT_EQ(outlines.shown > 0, c.zooms) << c.animations_on << c.no_animation;
        // Whatever the animation does, each minimize and restore pair must end restored, or the
        // next case would start minimised.
        EXPECT_FALSE(tray.minimized());
    }
    QApplication::setEffectEnabled(Qt::UI_General, general);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, menus);
}

class QuickRestore : public ::testing::Test {
protected:
    // Holds the options that install_quick_restore_hook and the main window read; the tests change
    // them directly.
    globals_singleton g;
    std::unique_ptr<main_window> window;
    void SetUp() override
    {
        window = std::make_unique<main_window>();
        window->show();
        // The quick restore toggle works through the tray, so the tray must be initialised before
        // any hotkey event is posted.
        ASSERT_TRUE(window->tray().init());
    }
    // Posts the same private message the hotkey delivers, so the window's handling runs without a
    // real global key.
    void hotkey() { QCoreApplication::postEvent(window.get(), new private_message_event(WM_APP_QUICK_RESTORE)); }
};

TEST_F(QuickRestore, EnabledWithoutAKeyTurnsItselfOffWithAltQ)
{
    g.options.quick_restore_enabled = true;
    g.options.quick_restore_ctrl = true;
    g.options.quick_restore_key.clear();
    // With the option on but no key set, install fails and the option is reset to the default
    // combination Alt+Q, still disabled.
    EXPECT_FALSE(install_quick_restore_hook(window.get()));
    EXPECT_FALSE(g.options.quick_restore_enabled);
    EXPECT_TRUE(g.options.quick_restore_alt);
    EXPECT_FALSE(g.options.quick_restore_ctrl);
    EXPECT_FALSE(g.options.quick_restore_shift);
    EXPECT_EQ(g.options.quick_restore_key, u"Q");
    EXPECT_FALSE(quick_restore_hook_installed());
}

// A Wayland session (no X display) cannot run the hotkey: start-up keeps the user's choice for
// their X sessions, while ticking the box there leaves it unticked.
TEST_F(QuickRestore, WithoutAnXDisplayStartUpKeepsTheChoiceAndTickingDoesNot)
{
    // Put back however the test ends: later tests of this program may need the display.
    struct display_back {
        QByteArray value = qgetenv("DISPLAY");
        ~display_back()
        {
            // A null value means DISPLAY was unset before the test; it is then left unset rather
            // than set to an empty string.
            if (!value.isNull())
                qputenv("DISPLAY", value);
        }
    } display;
    qunsetenv("DISPLAY");
    g.options.quick_restore_enabled = true;
    g.options.quick_restore_alt = true;
    g.options.quick_restore_key = std::u16string(1, u'Q');
    QString failure;
    // At start-up the failure is reported through the text, but the saved choice stays on.
    EXPECT_FALSE(install_quick_restore_hook(window.get(), &failure));
    EXPECT_TRUE(g.options.quick_restore_enabled);
    EXPECT_FALSE(failure.isEmpty());
    // Enabling by hand in the same session fails and turns the option off.
    EXPECT_FALSE(set_quick_restore_enabled(window.get(), true, &failure));
    EXPECT_FALSE(g.options.quick_restore_enabled);
    EXPECT_FALSE(quick_restore_hook_installed());
}

TEST_F(QuickRestore, PressesWithin300MsToggleOnceAndNotWhileTheOptionsWindowIsOpen)
{
    // Offscreen there is no tray: the toggle goes to the task bar and back.
    for (int i = 0; i < 3; ++i)
        hotkey();
    // All three posted presses are handled in this one pass; only the first toggles, because the
    // others fall inside 300 ms of it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->in_tray());
    EXPECT_TRUE(window->isMinimized());
    // Posts a press on every poll until one lands after the quiet period and toggles back, giving
    // up after 5000 ms.
    ASSERT_TRUE(wait_until([&] {
        hotkey();
        QCoreApplication::processEvents();
        return !window->in_tray();
    }, 5000)) << "the hotkey did not re-arm";
    EXPECT_FALSE(window->isMinimized());

    g.options_window_open = true;
    // Waiting 400 ms clears the 300 ms window, so a press ignored here can only be ignored because
    // the options window is open.
    QTest::qWait(400);
    hotkey();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->in_tray());
}

TEST(KeyComboText, ModifiersInTheirOrderThenTheKey)
{
    // Modifiers always come in the order ALT, CTRL, SHIFT, joined by "+", with the key name last
    // and unchanged.
    EXPECT_EQ(CQuickRestoreConfigureDlgVN::quickrestore_keycombo_to_str(true, false, true, u"R"), u"ALT+SHIFT+R");
    EXPECT_EQ(CQuickRestoreConfigureDlgVN::quickrestore_keycombo_to_str(true, true, true, u"space"), u"ALT+CTRL+SHIFT+space");
    // No modifiers and an empty key give an empty string, not a lone "+".
    EXPECT_EQ(CQuickRestoreConfigureDlgVN::quickrestore_keycombo_to_str(false, false, false, u""), u"");
}

class KeyComboDialog : public ::testing::Test {
protected:
    CQuickRestoreConfigureDlgVN dialog;
    void SetUp() override
    {
        // The members are set before the dialog is shown, so its controls start from them; 1
        // stands for a ticked box.
        dialog.m_alt = 1;
        dialog.m_key_name.assign(1, u'Q');
    }
    // control<T>(id) finds a child by its dialog id and casts it, so these helpers read what the
    // user would see.
    QString text() { return dialog.control<QLineEdit>(CQuickRestoreConfigureDlgVN::IDC_KEYCOMBO)->text(); }
    bool checked(int id) { return dialog.control<QCheckBox>(id)->isChecked(); }
};

TEST_F(KeyComboDialog, OpensWithTheCallersCombination)
{
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configure Quick Restore Hotkey"));
    EXPECT_EQ(text(), QStringLiteral("ALT+Q"));
    EXPECT_TRUE(checked(CQuickRestoreConfigureDlgVN::IDC_ALT));
    EXPECT_FALSE(checked(CQuickRestoreConfigureDlgVN::IDC_CTRL));
    EXPECT_TRUE(dialog.control<QLineEdit>(CQuickRestoreConfigureDlgVN::IDC_KEYCOMBO)->isReadOnly());
    keep_screenshot(dialog, QStringLiteral("keycombo_dialog"));
}

TEST_F(KeyComboDialog, CaptureTakesTheKeyAndItsModifiersAndABoxChangesTheTextAtOnce)
{
    QString capture_text;
    modal_watch watch;
    // The watch calls act for each modal window that opens; only the key capture window opened by
    // the Next Key button is acted on.
    watch.act = [&](QWidget* modal) {
        if (auto* capture = qobject_cast<CKeyCaptureDlgVN*>(modal)) {
            if (auto* label = capture->findChild<QLabel*>())
                capture_text = label->text();
            // A function key types nothing and is not taken; R with Ctrl and Shift is.
            QTest::keyClick(capture, Qt::Key_F5);
            QTest::keyClick(capture, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        }
    };
    dialog.show();
    dialog.control<QPushButton>(CQuickRestoreConfigureDlgVN::IDC_NEXT_KEY)->click();
    EXPECT_EQ(capture_text, QStringLiteral("Press a key to be used as the hot key."));
    // The captured modifiers replace the caller's: the ALT from SetUp is cleared because Alt was
    // not held.
    EXPECT_EQ(text(), QStringLiteral("CTRL+SHIFT+R"));
    EXPECT_FALSE(checked(CQuickRestoreConfigureDlgVN::IDC_ALT));
    EXPECT_TRUE(checked(CQuickRestoreConfigureDlgVN::IDC_CTRL));
    EXPECT_TRUE(checked(CQuickRestoreConfigureDlgVN::IDC_SHIFT));

    // Unticking Shift rewrites the combination text at once, without another capture.
    dialog.control<QCheckBox>(CQuickRestoreConfigureDlgVN::IDC_SHIFT)->click();
    EXPECT_EQ(text(), QStringLiteral("CTRL+R"));
    // The member fields are written only on OK, with 0 or 1 for each box and the key name.
    dialog.control<QPushButton>(CDialogVN::IDOK)->click();
    EXPECT_EQ(dialog.result(), CDialogVN::IDOK);
    EXPECT_EQ(dialog.m_alt, 0);
    EXPECT_EQ(dialog.m_ctrl, 1);
    EXPECT_EQ(dialog.m_shift, 0);
    EXPECT_EQ(dialog.m_key_name, u"R");
}

TEST_F(KeyComboDialog, CancelLeavesTheCombination)
{
    modal_watch watch;
    watch.act = [&](QWidget* modal) {
        // The check on the window's address keeps the watch from acting on any other modal window.
        if (modal == &dialog) {
            dialog.control<QCheckBox>(CQuickRestoreConfigureDlgVN::IDC_CTRL)->click();
            dialog.control<QPushButton>(CDialogVN::IDCANCEL)->click();
        }
    };
    // Ctrl is ticked before Cancel, but none of the members change: only OK writes them back.
    EXPECT_EQ(dialog.DoModal(), CDialogVN::IDCANCEL);
    EXPECT_EQ(dialog.m_alt, 1);
    EXPECT_EQ(dialog.m_ctrl, 0);
    EXPECT_EQ(dialog.m_key_name, u"Q");
}

} // namespace
