/*
 * Drives the Options window and the main window's ways into it with real clicks, then checks what
 * each box, system switch, link and utility changed: the global options, the settings file, the
 * test's own XDG folders or a temporary system image. The OptionsWindow fixture gives every test a
 * fresh program_state whose settings file lives in the test folder. Its open builds the window
 * from a host whose always-on-top and quit hooks only count, and whose quick-restore hook can be
 * replaced by one that only records the flag. SystemSwitches adds private XDG folders and a system
 * root holding the installed helper, and puts the environment back afterwards. Message boxes are
 * collected in boxes and checked afterwards, not answered.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStandardPaths>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "fake_opener.h"
#include "gui_test_support.h"
#include "local_http_server.h"
#include "program/help_pages.h"
#include "program/helper_programs.h"
#include "program/swap_switch.h"
#include "quenderlock/create_sfx_file_dlg.h"
#include "quenderlock/encrypt_folders_on_exit_dlg.h"
#include "quenderlock/folder_bookmarks_dlg.h"
#include "quenderlock/help_link.h"
#include "quenderlock/main_window.h"
#include "quenderlock/option_effects.h"
#include "quenderlock/options_window_dlg.h"
#include "quenderlock/options_window_hooks.h"
#include "quenderlock/private_messages.h"
#include "quenderlock/quick_restore.h"
#include "quenderlock/update_check.h"
#include "quenderlock/volume_dlg.h"
#include "varn32/ini.h"
#include "varn32cipher/safe_buffer.h"
#include "varn32reg/default_application.h"
#include "varn32reg/xdg_folders.h"
#include "varn32ctrl/command.h"
#include "varn32ctrl/static_context_sensitive_vn.h"
#include "varn32ctrl/version_info_dlg_vn.h"

namespace {

// The installed swap-wiping helper's place inside a system image: root-owned, mode 0755 all the
// way down, as the package installs it.
void install_helper_into(const QString& root)
{
    // The helper's system path is prefixed with root, so it lands inside the image. Its parent
    // folders are made first.
    const QString helper = root + qt_path(swap_wipe_helper_path());
    QDir().mkpath(QFileInfo(helper).absolutePath());
    QFile file(helper);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                        QFile::ReadOther | QFile::ExeOther);
}

QString text_of(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

using W = COptionsWindowDlg;

// The build's program folder, where the test programs live beside the help pages.
QString bin_dir()
{
    // QL_BIN_DIR overrides the folder; when it is unset or empty, the test executable's own folder
    // is used.
    const QString given = qEnvironmentVariable("QL_BIN_DIR");
    return given.isEmpty() ? QCoreApplication::applicationDirPath() : given;
}

void click_link(QWidget* window, int id)
{
    // An ASSERT in a void helper ends only the helper, so the calling test goes on after the
    // failure is recorded.
    auto* link = find_control<CStaticContextSensitiveVN>(window, id);
    ASSERT_NE(link, nullptr) << id;
    QTest::mouseClick(link, Qt::LeftButton);
}

// The Options window shown without a modal loop, given what the main window gives it from a
// fresh global state whose settings file lives in the test's folder.
class OptionsWindow : public ::testing::Test {
protected:
    program_state state;
    // Bound to state's globals; state is declared first, so the reference is valid for the
    // fixture's whole life.
    globals_singleton& g = state.g();
    message_box_log boxes;
    // Counts of calls to the host's always-on-top and quit hooks, so tests can check them without
    // real effects.
    int on_top_applied = 0;
    int quits = 0;
    std::unique_ptr<W> window;
    // A hotkey that runs whenever it is switched on, as on a desktop with an X display.
    bool hotkey_stand_in = false;

    void SetUp() override
    {
        // The settings folder is made before its file path is stored, so saves can create the
        // file.
        QDir().mkpath(state.folder() + QStringLiteral("/Quenderlock"));
        g.paths.settings_file = to_u16(state.folder() + QStringLiteral("/Quenderlock/Quenderlock.ini"));
        g.paths.help_file = to_u16(bin_dir() + QStringLiteral("/help/index.html"));
        // Anything that starts the program runs one that does nothing.
        g.paths.program_file = u"/bin/true";
        // As administrator, the swap switch is enabled. The non-administrator test clears this
        // flag.
        g.options.is_admin = true;
    }
    void TearDown() override
    {
        window.reset();
    }

    W& open()
    {
        // The host is built for g.main_window, which stays null unless a test sets it.
        options_window_host host = options_window_host_for(g.main_window);
        host.apply_always_on_top = [this] { ++on_top_applied; };
        host.quit = [this] { ++quits; };
        if (hotkey_stand_in)
            host.set_quick_restore = [this](bool on, QString&) { g.options.quick_restore_enabled = on; };
        window = std::make_unique<W>(std::move(host));
        window->show();
        return *window;
    }
    QCheckBox* box(int id) const { return window->control<QCheckBox>(id); }
    // A click on the box's square, as a user makes it.
    void click_box(int id) const { QTest::mouseClick(box(id), Qt::LeftButton, {}, QPoint(6, box(id)->height() / 2)); }
    // Reads one key from the section the settings file uses.
    QString saved(const char16_t* key) const
    {
        std::u16string value;
        get_ini(g.paths.settings_file, u"Quenderlock", key, value);
        return to_qstring(value);
    }
};

} // namespace

TEST_F(OptionsWindow, EveryOptionBoxRoundTripsThroughTheSettingsFile)
{
    struct option_case {
        int id;
        const char16_t* key;
        // A pointer to member lets one loop read and compare any bool option.
        bool quenderlock::_program_options::*field;
    };
    const option_case cases[] = {
        {W::IDC_OBFUSCATE, u"UniqueFileNames", &quenderlock::_program_options::obfuscate_names},
        {W::IDC_ERASE, u"DeleteOriginal", &quenderlock::_program_options::erase_originals},
        {W::IDC_OVERWRITE, u"OverwriteExisting", &quenderlock::_program_options::overwrite_existing},
        {W::IDC_CLEAR_PASSWORD, u"ClearPassword", &quenderlock::_program_options::clear_password},
        {W::IDC_MINIMIZE_ON_START, u"AutoMinimizeSystray", &quenderlock::_program_options::auto_minimize_systray},
        {W::IDC_RESTORE_WHEN_DONE, u"AutoRestoreSystray", &quenderlock::_program_options::auto_restore_systray},
        {W::IDC_SCOURMILL, u"UseScourmill", &quenderlock::_program_options::use_scourmill},
        {W::IDC_STRONG_FORMAT, u"StrongFormat", &quenderlock::_program_options::strong_format},
        {W::IDC_ON_TOP, u"AlwaysOnTop", &quenderlock::_program_options::always_on_top},
        {W::IDC_SOUNDS, u"EnableSounds", &quenderlock::_program_options::sounds_enabled},
        {W::IDC_QUICK_RESTORE, u"EnableQuickRestore", &quenderlock::_program_options::quick_restore_enabled},
    };
    // Quick Restore can then be ticked on a desktop with no X display.
    hotkey_stand_in = true;
    settings_file file(g.paths.settings_file);
    quenderlock::_program_options scratch;
    file.load(scratch);   // a settings file is written only once it was read
    // Two rounds per box: the first flips the default, the second flips it back. Each case
    // therefore ends where it began, and later cases start from the defaults. For a box off by
    // default: round 1 expects "1" and true, round 2 expects "0" and false.
    for (const option_case& c : cases) {
        for (int round = 0; round < 2; ++round) {
            // A fresh window every round, so the box's state comes from g.options and not from the
            // previous window.
            open();
            const bool before = g.options.*c.field;
            EXPECT_EQ(box(c.id)->isChecked(), before) << c.id;
            click_box(c.id);
            EXPECT_EQ(g.options.*c.field, !before) << c.id;
            EXPECT_EQ(box(c.id)->isChecked(), !before) << c.id;
            // Saving and then loading into a fresh struct shows that the value survives the file,
            // not just memory.
            ASSERT_TRUE(file.save(g.options));
            EXPECT_EQ(saved(c.key), before ? QStringLiteral("0") : QStringLiteral("1")) << c.id;
            quenderlock::_program_options reread;
            file.load(reread);
            EXPECT_EQ(reread.*c.field, !before) << c.id;
            // Destroyed before the next open builds a new window.
            window.reset();
        }
    }
    // Two calls: one per click on the always-on-top box, and none from any other box.
    EXPECT_EQ(on_top_applied, 2);
}

// The switches speak of what they change on this system.
TEST_F(OptionsWindow, SwitchesNameTheLinuxThingsTheyChange)
{
    open();
    EXPECT_EQ(box(W::IDC_SHELL_EXTENSION)->text(), QStringLiteral("Enable Shell Ex&tension (File Manager)"));
    EXPECT_EQ(box(W::IDC_PAGEFILE)->text(), QStringLiteral("Clear Swap Space on System S&hutdown"));
    // With an empty detail string, the message is the plain sentence alone.
    EXPECT_EQ(swap_switch_failure(std::string()),
              QStringLiteral("Unable to set 'Clear swap space at system shutdown'. You may not have permission to do so."));
}

// Create SFX says what it makes: a Windows program, without a list of dated versions.
TEST_F(OptionsWindow, CreateSfxNamesWindowsAsTheTarget)
{
    // Built with a path that does not exist. Only its label texts are read.
    CCreateSfxFileDlg dialog(QStringLiteral("/nonexistent/win32.sfx"));
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("These Quenderlock SFX files are independent Windows programs: they "
                                              "decrypt on Windows computers without Quenderlock installed.")))
        << texts.join('|').toStdString();
    // No label may mention XP.
    EXPECT_FALSE(texts.join('|').contains(QStringLiteral("XP")));
}

TEST_F(OptionsWindow, BoxesThatShowOrEnableAnotherControl)
{
    // Sounds on shows the volume link; Quick Restore off keeps Configure disabled.
    g.options.sounds_enabled = true;
    g.options.quick_restore_enabled = false;
    hotkey_stand_in = true;
    open();
    EXPECT_TRUE(window->control(W::IDC_SET_VOLUME)->isVisible());
    EXPECT_FALSE(window->control(W::IDC_CONFIGURE)->isEnabled());
    click_box(W::IDC_SOUNDS);
    EXPECT_FALSE(window->control(W::IDC_SET_VOLUME)->isVisible());
    click_box(W::IDC_QUICK_RESTORE);
    EXPECT_TRUE(window->control(W::IDC_CONFIGURE)->isEnabled());
    window.reset();

    // Without audio the sounds box is off limits and its link hidden.
    g.options.audio_disabled = true;
    g.options.sounds_enabled = true;
    // audio_disabled wins over sounds_enabled: even with sounds on, the box is disabled and the
    // link hidden.
    open();
    EXPECT_FALSE(box(W::IDC_SOUNDS)->isEnabled());
    EXPECT_FALSE(window->control(W::IDC_SET_VOLUME)->isVisible());
}

// Each system switch changes the desktop for real (in the test's own XDG folders and system
// image) and shows the state it finds afterwards; switching off takes it all away again.
struct switch_case {
    // The id of the switch's checkbox.
    int id;
    QString made;   // what switching on writes
};

class SystemSwitches : public OptionsWindow {
protected:
    QString root;
    // The previous values are kept so TearDown can restore them for the other tests in the same
    // process.
    QByteArray old_config, old_data;
    void SetUp() override
    {
        OptionsWindow::SetUp();
        // XDG folders of the test's own, apart from the other tests running beside it.
        old_config = qgetenv("XDG_CONFIG_HOME");
        old_data = qgetenv("XDG_DATA_HOME");
        // Each test gets newly made folders, so files written by one test are never seen by
        // another.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(state.make_folder(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(state.make_folder(QStringLiteral("data"))));
        root = state.folder() + QStringLiteral("/system");
        QDir().mkpath(root);
        install_helper_into(root);
        // Paths under the system are redirected into the image. TearDown clears this again.
        option_effects::set_system_root(native_path(root));
        // The build folder holds the registration tool; pointed elsewhere, the switch fails as
        // AMissingRegistrationToolIsSaid shows.
        g.paths.program_folder = to_u16(bin_dir() + QStringLiteral("/"));
    }
    void TearDown() override
    {
        // The system root is cleared first, then the base class destroys the window, and only then
        // are the XDG variables restored.
        option_effects::set_system_root({});
        OptionsWindow::TearDown();
        qputenv("XDG_CONFIG_HOME", old_config);
        qputenv("XDG_DATA_HOME", old_data);
    }
    // The switches that write only the user's own XDG folders.
    static std::vector<switch_case> per_user_switches()
    {
        // Read when called, after SetUp moved the XDG variables, so the expected files lie in the
        // test's own folders.
        const QString data = qt_path(varn32reg::data_home());
        const QString config = qt_path(varn32reg::config_home());
        return {
            {W::IDC_START_AT_LOGON, config + QStringLiteral("/autostart/quenderlock.desktop")},
            {W::IDC_ASSOCIATION, data + QStringLiteral("/applications/quenderlock_file.desktop")},
            {W::IDC_SHELL_EXTENSION, data + QStringLiteral("/kio/servicemenus/quenderlock-drp.desktop")},
        };
    }
    // Precondition: the box is enabled. It must create its file when ticked, remove it when
    // unticked, and show no message box either way.
    void switch_on_and_off(const switch_case& c)
    {
        // Earlier messages are cleared, so only this switch's boxes count.
        boxes.seen.clear();
        ASSERT_TRUE(box(c.id)->isEnabled()) << c.id;
        click_box(c.id);
        EXPECT_TRUE(box(c.id)->isChecked()) << c.id;
        EXPECT_TRUE(QFileInfo::exists(c.made)) << c.made.toStdString();
        click_box(c.id);
        EXPECT_FALSE(box(c.id)->isChecked()) << c.id;
        EXPECT_FALSE(QFileInfo::exists(c.made)) << c.made.toStdString();
        EXPECT_TRUE(boxes.seen.empty()) << c.id;
    }
};

TEST_F(SystemSwitches, SystemSwitchesChangeTheSystemAndShowTheRealState)
{
    std::vector<switch_case> cases = per_user_switches();
    // The swap unit is checked only where systemctl exists.
    if (!QStandardPaths::findExecutable(QStringLiteral("systemctl")).isEmpty())
        cases.push_back({W::IDC_PAGEFILE, root + QStringLiteral("/etc/systemd/system/quenderlock-swapwipe.service")});
    open();
    for (const switch_case& c : cases)
        switch_on_and_off(c);
    // After each on-and-off cycle the options end up off.
    EXPECT_FALSE(g.options.start_at_logon);
    EXPECT_FALSE(g.options.pagefile_cleared);
    // The extension needs the association, which it makes first; taking the association away
    // takes the extension with it.
    click_box(W::IDC_SHELL_EXTENSION);
    // Ticking the extension alone also ticks the association.
    EXPECT_TRUE(box(W::IDC_ASSOCIATION)->isChecked());
    click_box(W::IDC_ASSOCIATION);
    EXPECT_FALSE(box(W::IDC_SHELL_EXTENSION)->isChecked());
    EXPECT_FALSE(box(W::IDC_ASSOCIATION)->isChecked());
}

// A user outside the administrators' groups switches everything of their own; only the swap
// unit, which is the machine's, stays off limits, and its box says why.
TEST_F(SystemSwitches, PerUserSwitchesWorkForEveryUserAndOnlyTheSwapSwitchNeedsAnAdministrator)
{
    // Not an administrator: only the swap box should be disabled.
    g.options.is_admin = false;
    open();
    keep_screenshot(*window, QStringLiteral("options_window_not_an_administrator"));
    for (const switch_case& c : per_user_switches())
        switch_on_and_off(c);
    EXPECT_FALSE(box(W::IDC_PAGEFILE)->isEnabled());
    EXPECT_EQ(box(W::IDC_PAGEFILE)->toolTip(),
              QStringLiteral("Only an administrator (a member of sudo, wheel or admin) can change this."));
    // An ordinary option box stays enabled, so the restriction applies to the swap box alone.
    EXPECT_TRUE(box(W::IDC_OBFUSCATE)->isEnabled());
}

// Without the registration tool beside the program the switch says so and stays off.
// An administrator who is not root: the swap switch asks polkit (pkexec, here a stand-in that
// runs the built switch as the installed one would be run), never writing the system itself;
// a refusal or a declined password says so and leaves the option off.
TEST_F(OptionsWindow, TheSwapSwitchOfANonRootAdministratorGoesThroughPolkit)
{
    if (QStandardPaths::findExecutable(QStringLiteral("systemctl")).isEmpty())
        GTEST_SKIP() << "no systemctl";
    // This fixture has no helper in its image yet; the first click below relies on that.
    const QString root = state.folder() + QStringLiteral("/system");
    QDir().mkpath(root);
    option_effects::set_system_root(native_path(root));
    const QString log = state.folder() + QStringLiteral("/pkexec.log");
    const QString fake = state.folder() + QStringLiteral("/pkexec");
    QFile script(fake);
    script.open(QIODevice::WriteOnly);
    // pkexec's 126: the user dismissed the password dialog.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + QByteArray::fromStdString(native_path(log)) + "'\n"
                 "[ -e '" + QByteArray::fromStdString(native_path(log)) + ".decline' ] && exit 126\n"
                 "shift\nexec '" + QFile::encodeName(bin_dir()) + "/quenderlock-swapswitch' \"$@\"\n");
    script.close();
    // Only the owner may read and run the fake.
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    // Swap switch requests go through the fake from now on. The end of the test points them back
    // at pkexec.
    set_swap_switch_elevation(native_path(fake), true);
    const QString unit = root + QStringLiteral("/etc/systemd/system/quenderlock-swapwipe.service");
    open();

    // No helper installed in the image: refused before polkit is asked, with the reason.
    click_box(W::IDC_PAGEFILE);
    EXPECT_FALSE(box(W::IDC_PAGEFILE)->isChecked());
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("The swap-wiping helper "))) << boxes.seen[0].text.toStdString();
    // No log means the fake was never run: the refusal came before elevation.
    EXPECT_FALSE(QFileInfo::exists(log));

    install_helper_into(root);
    boxes.seen.clear();
    click_box(W::IDC_PAGEFILE);
    EXPECT_TRUE(box(W::IDC_PAGEFILE)->isChecked());
    EXPECT_TRUE(QFileInfo::exists(unit));
    click_box(W::IDC_PAGEFILE);
    EXPECT_FALSE(box(W::IDC_PAGEFILE)->isChecked());
    EXPECT_FALSE(QFileInfo::exists(unit));
    EXPECT_TRUE(boxes.seen.empty());
    const QString switch_path = qt_path(swap_switch_path());
    // One line per click, for example "<switch path> on --root <root>" and then "... off --root
    // <root>".
    EXPECT_EQ(text_of(log), switch_path + QStringLiteral(" on --root ") + root + QLatin1Char('\n') + switch_path +
                                QStringLiteral(" off --root ") + root + QLatin1Char('\n'));

    // An empty .decline file is enough for the fake to exit 126.
    QFile(log + QStringLiteral(".decline")).open(QIODevice::WriteOnly);
    click_box(W::IDC_PAGEFILE);
    EXPECT_FALSE(box(W::IDC_PAGEFILE)->isChecked());
    EXPECT_FALSE(QFileInfo::exists(unit));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(boxes.seen[0].text.endsWith(QStringLiteral("The administrator's permission was not given.")))
        << boxes.seen[0].text.toStdString();

    // Restores the elevation command and the system root for later tests.
    set_swap_switch_elevation("pkexec", false);
    option_effects::set_system_root({});
}

TEST_F(OptionsWindow, AMissingRegistrationToolIsSaid)
{
    // A program folder without the registration tool.
    g.paths.program_folder = to_u16(state.folder() + QStringLiteral("/"));
    open();
    click_box(W::IDC_SHELL_EXTENSION);
    EXPECT_TRUE(boxes.saw(QStringLiteral("Unable to execute!")));
    EXPECT_FALSE(box(W::IDC_SHELL_EXTENSION)->isChecked());
}

// Quick Restore in a profile that never chose a combination (none, or the "0" a settings file
// keeps for none): the first "Enable" takes Alt+Q. Where the hotkey cannot run (no X display
// here), the box unticks and says why at every try.
TEST_F(OptionsWindow, QuickRestoreThatCannotRunUnticksAndSaysWhyEveryTime)
{
    // The test only makes sense where the hotkey cannot work.
    if (quick_restore_available())
        GTEST_SKIP() << "this display gives a working hotkey";
    // Both an empty key and "0" count as "no combination chosen".
    for (const char16_t* key : {u"", u"0"}) {
        g.options.quick_restore_key = key;
        g.options.quick_restore_enabled = false;
        open();
        // Two attempts check that the reason is given every time, not just the first.
        for (int attempt = 0; attempt < 2; ++attempt) {
            boxes.seen.clear();
            click_box(W::IDC_QUICK_RESTORE);
            EXPECT_FALSE(box(W::IDC_QUICK_RESTORE)->isChecked());
            EXPECT_FALSE(window->control(W::IDC_CONFIGURE)->isEnabled());
            EXPECT_FALSE(g.options.quick_restore_enabled);
            EXPECT_TRUE(boxes.saw(
                QStringLiteral("The quick-restore hotkey needs an X11 display; it is not available on this desktop.")))
                << attempt;
        }
        // Though refused, the first attempt still stored Alt+Q as the combination.
        EXPECT_TRUE(g.options.quick_restore_alt);
        EXPECT_FALSE(g.options.quick_restore_ctrl || g.options.quick_restore_shift);
        EXPECT_EQ(g.options.quick_restore_key, u"Q");
        window.reset();
        // Alt is cleared so the next key case must choose Alt+Q by itself.
        g.options.quick_restore_alt = false;
    }
}

// On an X server (the options.quick_restore_on_x test): the first "Enable" of a fresh profile
// gives a ticked box and Alt+Q reaching the main window from the keyboard; a combination the
// desktop refuses unticks the box and says why every time.
TEST_F(OptionsWindow, QuickRestoreOnXWorksAtTheFirstEnableAndRefusalsAreSaidEveryTime)
{
    if (!quick_restore_available())
        GTEST_SKIP() << "needs an X display";
    g.paths.keyboard_hook_library = to_u16(bin_dir() + QStringLiteral("/libvarn32kbhook.so"));
    struct counter : QObject {
        int restores = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == event_type(WM_APP_QUICK_RESTORE))
                ++restores;
            return false;
        }
    } hotkey;
    QWidget main;
    main.installEventFilter(&hotkey);
    // open builds its host from this widget, so the hotkey's message arrives here.
    g.main_window = &main;
    open();

    click_box(W::IDC_QUICK_RESTORE);
    EXPECT_TRUE(box(W::IDC_QUICK_RESTORE)->isChecked());
    EXPECT_TRUE(window->control(W::IDC_CONFIGURE)->isEnabled());
    EXPECT_TRUE(boxes.seen.empty()) << (boxes.seen.empty() ? std::string() : boxes.seen[0].text.toStdString());
    EXPECT_TRUE(g.options.quick_restore_alt);
    EXPECT_EQ(g.options.quick_restore_key, u"Q");
    ASSERT_TRUE(quick_restore_hook_installed());
    keep_screenshot(*window, QStringLiteral("options_window_quick_restore_first_enable_on_x"));
    // xdotool sends a real Alt+Q through the X server; its exit status must be 0.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+q")}), 0);
    EXPECT_TRUE(wait_until([&] { return hotkey.restores > 0; }, 10000));
    click_box(W::IDC_QUICK_RESTORE);
    // Unticking removes the hook.
    EXPECT_FALSE(quick_restore_hook_installed());

    // No modifier: the desktop would lose the key everywhere, so it is refused.
    g.options.quick_restore_alt = false;
    // With Alt cleared, Q has no modifier left and must be refused on each try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        boxes.seen.clear();
        click_box(W::IDC_QUICK_RESTORE);
        EXPECT_FALSE(box(W::IDC_QUICK_RESTORE)->isChecked()) << attempt;
        EXPECT_FALSE(g.options.quick_restore_enabled) << attempt;
        EXPECT_TRUE(boxes.saw(QStringLiteral("Unable to setup keyboard hook\n\nQ: the combination needs Alt, Ctrl or Shift.")))
            << attempt;
    }
    // Removes the hook in case any attempt installed it.
    remove_quick_restore_hook();
}

TEST_F(OptionsWindow, SkinListSelectsTheSettingAndEndsWithClassic)
{
    // Two skins whose names differ in letter case from some settings below.
    for (const auto& [name, index] : {std::pair{u"freelancer", 0}, std::pair{u"Ocean", 1}}) {
        auto skin = std::make_shared<quenderlock::_skin_file>();
        skin->name = name;
        skin->index = index;
        g.skin_files.push_back(skin);
    }
    // Matching ignores case ("OCEAN" selects Ocean), "Classic" selects the last entry, and an
    // unknown name selects nothing (-1).
    const std::pair<std::u16string, int> cases[] = {{u"OCEAN", 1}, {u"freelancer", 0}, {u"Classic", 2}, {u"gone", -1}};
    for (const auto& [setting, selected] : cases) {
        g.options.skin_name = setting;
        open();
        auto* list = window->control<QComboBox>(W::IDC_SKIN);
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->itemText(2), QStringLiteral("Classic"));
        EXPECT_EQ(list->currentIndex(), selected);
        window.reset();
    }
    // Choosing stores the name ("classic" for the last entry); the program starts anew.
    open();
    // Choosing an entry stores its name, hides the window, calls quit once and marks the result as
    // a restart. The global restart flag stays unset because this window was opened directly.
    window->control<QComboBox>(W::IDC_SKIN)->setCurrentIndex(2);
    EXPECT_EQ(g.options.skin_name, u"classic");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(window->result().restart);
    EXPECT_FALSE(g.restart_on_exit);
    open();
    window->control<QComboBox>(W::IDC_SKIN)->setCurrentIndex(1);
    EXPECT_EQ(g.options.skin_name, u"Ocean");
    EXPECT_EQ(quits, 2);
    window.reset();

    // Opened by the main window, the result reaches the global state: a new copy starts at exit.
    QWidget main;
    // Acts on the Options window once run_options_window shows it modally.
    when_modal<W>([](W* options) { options->control<QComboBox>(W::IDC_SKIN)->setCurrentIndex(0); });
    run_options_window(&main);
    EXPECT_EQ(g.options.skin_name, u"freelancer");
    EXPECT_TRUE(g.restart_on_exit);
    // The open flag is cleared after the window ends.
    EXPECT_FALSE(g.options_window_open);
}

TEST_F(OptionsWindow, ClearNowWipesThePasswordAndHidesItself)
{
    open();
    // With no password stored, Clear Now is hidden.
    EXPECT_FALSE(window->control(W::IDC_CLEAR_NOW)->isVisible());
    window.reset();
    state.set_password(QStringLiteral("secret"));
    open();
    ASSERT_TRUE(window->control(W::IDC_CLEAR_NOW)->isVisible());
    click_link(window.get(), W::IDC_CLEAR_NOW);
    EXPECT_TRUE(boxes.saw(QStringLiteral("Cleared.")));
    EXPECT_TRUE(state.password().isEmpty());
    // Polled, since the link is hidden only after the click has been handled.
    EXPECT_TRUE(wait_until([&] { return !window->control(W::IDC_CLEAR_NOW)->isVisible(); }, 5000));
}

TEST_F(OptionsWindow, VolumeLabel)
{
    EXPECT_EQ(CVolumeDlg::volume_text(0.0f), QStringLiteral("OFF"));
    EXPECT_EQ(CVolumeDlg::volume_text(50.0f), QStringLiteral("50 %"));
    // 37.9 is rounded for the label: "38 %".
    EXPECT_EQ(CVolumeDlg::volume_text(37.9f), QStringLiteral("38 %"));

    // The slider starts at the setting and stores every move as the volume.
    g.options.sound_volume = 37.9f;
    g.options.sounds_enabled = false;   // no preview sound in the test
    CVolumeDlg volume(g.options);
    volume.show();
    auto* slider = volume.control<QSlider>(CVolumeDlg::IDC_SLIDER);
    auto* label = volume.control<QLabel>(CVolumeDlg::IDC_LABEL);
    // The slider holds 37, while the label still shows the rounded 38 %.
    EXPECT_EQ(slider->value(), 37);
    EXPECT_EQ(label->text(), QStringLiteral("38 %"));
    slider->setValue(0);
    EXPECT_EQ(g.options.sound_volume, 0.0f);
    EXPECT_EQ(label->text(), QStringLiteral("OFF"));
    slider->setValue(50);
    EXPECT_EQ(g.options.sound_volume, 50.0f);
    EXPECT_EQ(label->text(), QStringLiteral("50 %"));
}

TEST_F(OptionsWindow, AboutNamesTheProgramAndTheSecureMemory)
{
    // The kind the program's buffers actually receive, each kind forced by making the better
    // ones fail as on a kernel without them.
    const struct {
        std::vector<int> disabled;
        const char* says;
    } kinds[] = {
        {{}, nullptr},   // whatever this machine gives
        {{SafeBuffer::type_secret}, "SafeBuffers in locked memory (mlock), never swapped"},
        {{SafeBuffer::type_secret, SafeBuffer::type_locked}, "SafeBuffers in ordinary memory (not locked), may be swapped"},
    };
    for (const auto& k : kinds) {
        // The kinds are disabled only around about_text and enabled again right after, so later
        // tests get every kind.
        for (int type : k.disabled)
            safe_buffer_testing::set_type_disabled(type, true);
        const QString text = W::about_text(QStringLiteral("System: Debian GNU/Linux 12"), 0);
        for (int type : k.disabled)
            safe_buffer_testing::set_type_disabled(type, false);
        // The memory line is the last CRLF-separated line.
        const QString line = text.section(QStringLiteral("\r\n"), -1);
        // The given system text comes first, then the memory line.
        EXPECT_TRUE(text.startsWith(QStringLiteral("System: Debian GNU/Linux 12\r\nSystem: SafeBuffers "))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Type-"))) << text.toStdString();
        if (k.says)
            EXPECT_EQ(line, QStringLiteral("System: ") + QString::fromLatin1(k.says));
        else
            EXPECT_TRUE(line.startsWith(QStringLiteral("System: SafeBuffers in "))) << line.toStdString();
    }
    // "DisableSafeBuffers": ordinary memory, said so.
    EXPECT_TRUE(W::about_text(QString(), SafeBuffer::paged).endsWith(QStringLiteral("may be swapped")));

    // The box shows this machine's description as the program gathers it.
    g.system_information.set_default_handler_query(varn32reg::default_application);
    g.system_information.detect();
    open();
    QString title, version;
    when_modal<CVersionInfoDlgVN>([&](CVersionInfoDlgVN* about) {
        title = about->control<QLabel>(CVersionInfoDlgVN::IDC_NAME)->text();
        version = about->control<QLabel>(CVersionInfoDlgVN::IDC_VERSION)->text();
        keep_screenshot(*about, QStringLiteral("about_box"));
        // Rejected so the click returns.
        reject_dialog(about);
    });
    click_link(window.get(), W::IDC_ABOUT);
    EXPECT_EQ(title, QStringLiteral("Quenderlock"));
    EXPECT_EQ(version, QStringLiteral("Version 0.9 beta"));
}

TEST_F(OptionsWindow, UtilitiesExpandAndCollapse)
{
    // A skin that is not selected and a stored password, which a collapsed window should still
    // keep Create SFX disabled with.
    auto skin = std::make_shared<quenderlock::_skin_file>();
    skin->name = u"freelancer";
    g.skin_files.push_back(skin);
    g.options.skin_name = u"classic";
    state.set_password(QStringLiteral("pw"));
    open();
    auto* expand = window->control<QPushButton>(W::IDC_EXPAND);
    EXPECT_FALSE(window->IsExpanded());
    EXPECT_EQ(expand->text(), QStringLiteral("Utilitie&s"));
    EXPECT_FALSE(window->control(W::IDC_CREATE_SFX)->isEnabled());
    const QSize collapsed = window->size();
    keep_screenshot(*window, QStringLiteral("options_window_collapsed"));

    QTest::mouseClick(expand, Qt::LeftButton);
    EXPECT_TRUE(window->IsExpanded());
    EXPECT_EQ(expand->text(), QStringLiteral("Hid&e"));
    EXPECT_GT(window->height(), collapsed.height());
    for (int id : {W::IDC_CREATE_SFX, W::IDC_ENCRYPT_ON_EXIT, W::IDC_BOOKMARKS})
        EXPECT_TRUE(window->control(id)->isEnabled()) << id;
    keep_screenshot(*window, QStringLiteral("options_window_expanded"));

    QTest::mouseClick(expand, Qt::LeftButton);
    // Collapsing brings back exactly the first size.
    EXPECT_EQ(window->size(), collapsed);
}

// The header's links: each holds its whole text, and neighbours in a row stand apart with a
// separator between them, so that no two read as one phrase.
TEST_F(OptionsWindow, HeaderLinksStandApartWithASeparatorBetweenNeighbours)
{
    open();
    const std::vector<std::vector<int>> rows = {{W::IDC_CLOSE, W::IDC_MINIMIZE_TO_TRAY, W::IDC_CHECK_UPDATES},
                                                {W::IDC_HELP, W::IDC_ABOUT, W::IDC_QUIT}};
    // Separators are found by object name. Four means one for each neighbouring pair in two rows
    // of three links.
    const auto separators = window->findChildren<CStaticColorVN*>(QStringLiteral("link_separator"));
    EXPECT_EQ(separators.size(), 4);
    for (const auto& row : rows) {
        const CStaticContextSensitiveVN* previous = nullptr;
        for (int id : row) {
            auto* link = find_control<CStaticContextSensitiveVN>(window.get(), id);
            ASSERT_NE(link, nullptr) << id;
            // Each link is at least as wide as its text, so none is clipped.
            EXPECT_GE(link->width(), QFontMetrics(link->text_font()).horizontalAdvance(link->text())) << id;
            if (previous) {
                const QRect left = previous->geometry(), right = link->geometry();
                // At least 12 px between the neighbours.
                EXPECT_GE(right.left() - left.right(), 12) << id;
                int between = 0;
                for (const CStaticColorVN* separator : separators) {
                    const QRect r = separator->geometry();
                    // A separator counts when it lies horizontally between the two links and
                    // overlaps the left link's vertical span; the 1-pixel-wide rectangle tests
                    // that vertical overlap only.
                    if (r.left() > left.right() && r.right() < right.left() && r.intersects(QRect(r.left(), left.top(), 1, left.height())))
                        ++between;
                }
                EXPECT_EQ(between, 1) << id;
            }
            previous = link;
        }
    }
    keep_screenshot(*window, QStringLiteral("options_window_header"));
}

TEST_F(OptionsWindow, LinksCloseAndQuit)
{
    open();
    click_link(window.get(), W::IDC_CLOSE);
    EXPECT_FALSE(window->isVisible());

    QWidget main;
    // Quit must close the main window too, which is why one is supplied and shown.
    g.main_window = &main;
    main.show();
    open();
    click_link(window.get(), W::IDC_QUIT);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(wait_until([&] { return !main.isVisible(); }, 5000));
}

TEST_F(OptionsWindow, HelpLinkOpensTheHelpPagesInTheBrowser)
{
    // The help pages must exist in the build folder.
    ASSERT_TRUE(QFileInfo::exists(bin_dir() + QStringLiteral("/help/index.html")));
    fake_opener opener;
    open();
    click_link(window.get(), W::IDC_HELP);
    ASSERT_TRUE(wait_until([&] { return !opener.opened().isEmpty(); }, 10000));
    // Opened as a file URL of the absolute path.
    EXPECT_EQ(opener.opened().value(0),
              QUrl::fromLocalFile(QFileInfo(bin_dir() + QStringLiteral("/help/index.html")).absoluteFilePath()).toString());
    EXPECT_TRUE(boxes.seen.empty());
}

// The dialogs' "Learn More" links open their topic's page at its anchor, never the index.
TEST_F(OptionsWindow, HelpLinksOfTheDialogsOpenTheirTopicsPage)
{
    fake_opener opener;
    bookmark_list bookmark_records;
    // The bookmark dialog is built over an empty list.
    CFolderBookmarksDlg bookmarks({bookmark_records, {}, {}});
    CEncryptFoldersOnExitDlg on_exit(g.paths.encrypt_folders_file, 0);
    const struct {
        QWidget* dialog;
        int link;
        const char* page;
    } links[] = {
        {&bookmarks, CFolderBookmarksDlg::IDC_LEARN_MORE, "/help/bookmarks.html#topic-1000"},
        {&on_exit, CEncryptFoldersOnExitDlg::IDC_LEARN_MORE, "/help/encrypt_on_exit.html#topic-1001"},
    };
    int opened = 0;
    for (const auto& l : links) {
        l.dialog->show();
        auto* link = find_control<help_link>(l.dialog, l.link);
        ASSERT_NE(link, nullptr) << l.page;
        EXPECT_TRUE(link->topic_address().endsWith(QString::fromLatin1(l.page))) << l.page;
        QTest::mouseClick(link, Qt::LeftButton);
        // Waits until one more address has been opened than before this dialog.
        ASSERT_TRUE(wait_until([&] { return opener.opened().size() > opened; }, 10000)) << l.page;
        EXPECT_TRUE(opener.opened().value(opened++).endsWith(QString::fromLatin1(l.page))) << l.page;
        l.dialog->hide();
    }
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(OptionsWindow, CheckForUpdatesAsksTheServerOfTheSettings)
{
    local_http_server server;
    // The route answers with the current version, so no update is found.
    server.route("/redist/q/quenderlock/checkforupdate.dat", {200, "Version 0.9 beta"});
    g.paths.update_data = to_u16(bin_dir() + QStringLiteral("/program.dat"));
    // With no setting, the default server is used.
    EXPECT_EQ(update_server(g.paths.settings_file), QStringLiteral("https://www.quenderlock.org"));
    // Written with a trailing slash, read back without it.
    ASSERT_TRUE(set_ini(g.paths.settings_file, u"Quenderlock", u"UpdateServer", to_u16(server.base() + "/")));
    EXPECT_EQ(update_server(g.paths.settings_file), server.base());
    open();
    click_link(window.get(), W::IDC_CHECK_UPDATES);
    EXPECT_TRUE(boxes.saw(QStringLiteral("No updates available.")));
    // Exactly one request, to the check path.
    EXPECT_EQ(server.requests, QList<QByteArray>{"/redist/q/quenderlock/checkforupdate.dat"});
}

// --- The main window's ways in ---------------------------------------------------------------

class MainWindowOptions : public OptionsWindow {};

TEST_F(MainWindowOptions, PlainRightClickOpensTheOptionsWindow)
{
    main_window main;
    main.show();
    QString title;
    bool marked_open = false;
    when_modal<W>([&](W* options) {
        title = options->windowTitle();
        // Recorded while the window is up: the flag is set and the window is registered.
        marked_open = g.options_window_open && g.options_window == options;
        reject_dialog(options);
    });
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(60, 60), main.mapToGlobal(QPointF(60, 60)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &right);
    EXPECT_EQ(title, QStringLiteral("Quenderlock - Right-Click Window"));
    EXPECT_TRUE(marked_open);
    // Cleared once the window has closed.
    EXPECT_FALSE(g.options_window_open);
}

TEST_F(MainWindowOptions, F1OpensTheHelpAndMissingPagesAreNamed)
{
    fake_opener opener;
    main_window main;
    main.show();
    // The same command F1 sends.
    send_command(&main, ID_HELP);
    ASSERT_TRUE(wait_until([&] { return !opener.opened().isEmpty(); }, 10000));
    EXPECT_TRUE(opener.opened().value(0).endsWith(QStringLiteral("/help/index.html")));
    EXPECT_TRUE(boxes.seen.empty());

    // A help file that does not exist.
    g.paths.help_file = to_u16(state.folder() + QStringLiteral("/nothing/index.html"));
    send_command(&main, ID_HELP);
    EXPECT_TRUE(boxes.saw(QStringLiteral("Unable to open the help file:\n%1").arg(state.folder() + "/nothing/index.html")));
    // The failure names the path and opens nothing more.
    EXPECT_EQ(opener.opened().size(), 1);
}

TEST(HelpTopics, AddressesOfTheTopics)
{
    const std::u16string index = u"/opt/q/help/index.html";
    EXPECT_EQ(help_topic_address(index, help_contents), QStringLiteral("/opt/q/help/index.html"));
    EXPECT_EQ(help_topic_address(index, help_bookmarks), QStringLiteral("/opt/q/help/bookmarks.html#topic-1000"));
    EXPECT_EQ(help_topic_address(index, help_encrypt_on_exit), QStringLiteral("/opt/q/help/encrypt_on_exit.html#topic-1001"));
    // An id that is none of the topics gives an empty address.
    EXPECT_TRUE(help_topic_address(index, 4242).isEmpty());
    EXPECT_EQ(help_page_address(index, QStringLiteral("options.html#skin")), QStringLiteral("/opt/q/help/options.html#skin"));
}

TEST(HelpTopics, EveryTopicAndLinkOfThePagesExists)
{
    const QDir help(bin_dir() + QStringLiteral("/help"));
    const std::u16string index = to_u16(help.filePath(QStringLiteral("index.html")));
    QStringList targets;
    for (int topic : {help_contents, help_bookmarks, help_encrypt_on_exit})
        targets << help_topic_address(index, topic);
    // Every link between the pages, anchors included.
    const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)(#[^\"]*)?\""));
    for (const QString& page : help.entryList({QStringLiteral("*.html")})) {
        QFile file(help.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const auto& m : href.globalMatch(QString::fromUtf8(file.readAll())))
            targets << help.filePath(m.captured(1)) + m.captured(2);
    }
    // A floor that keeps a pattern matching nothing from passing silently.
    ASSERT_GT(targets.size(), 20);
    for (const QString& target : targets) {
        const QString path = target.section(QLatin1Char('#'), 0, 0);
        const QString anchor = target.section(QLatin1Char('#'), 1);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << target.toStdString();
        if (!anchor.isEmpty()) {
            // An anchor must exist as an id attribute in the target page.
            EXPECT_TRUE(file.readAll().contains(("id=\"" + anchor + "\"").toUtf8())) << target.toStdString();
        }
    }
}

TEST(HelpTopics, InstalledPagesAreFoundInTheDataFolder)
{
    QTemporaryDir tree;
    QDir().mkpath(tree.filePath(QStringLiteral("bin")));
    const QString program = tree.filePath(QStringLiteral("bin/quenderlock"));
    program_paths paths;
    // Not installed: the help lies beside the program.
    ASSERT_EQ(build_program_paths(to_u16(program), paths), paths_result::ok);
    EXPECT_EQ(to_qstring(paths.help_file), tree.filePath(QStringLiteral("bin/help/index.html")));

    // Installed: nothing beside the program, the pages in ../share/quenderlock.
    for (const char* file : {"share/quenderlock/help/index.html", "share/quenderlock/program.dat"}) {
        // Creates empty files that make the tree look installed.
        QDir().mkpath(QFileInfo(tree.filePath(QString::fromLatin1(file))).path());
        QFile(tree.filePath(QString::fromLatin1(file))).open(QIODevice::WriteOnly);
    }
    ASSERT_EQ(build_program_paths(to_u16(program), paths), paths_result::ok);
    // Canonical paths, since the found paths may run through "..".
    EXPECT_EQ(QFileInfo(to_qstring(paths.help_file)).canonicalFilePath(),
              QFileInfo(tree.filePath(QStringLiteral("share/quenderlock/help/index.html"))).canonicalFilePath());
    EXPECT_EQ(QFileInfo(to_qstring(paths.update_data)).canonicalFilePath(),
              QFileInfo(tree.filePath(QStringLiteral("share/quenderlock/program.dat"))).canonicalFilePath());
}
