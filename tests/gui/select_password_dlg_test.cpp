/*
 * Tests for the password-selection dialog. Each test fills a fresh program_state with dropped
 * files and options, opens the dialog without a modal loop, and drives its controls by typing,
 * clicking and sending commands. It then checks the widgets and the globals that OK writes. Popup
 * menus and modal child dialogs are handled by callbacks that are queued before the action that
 * opens them. encrypt_with_hints writes real encrypted files through the codec so the dialog can
 * read their hints, and two_volumes supplies fixed drive serials.
 */
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <gtest/gtest.h>

#include "gui_test_support.h"
#include "codec/batch_job.h"
#include "program/password_buffer.h"
#include "quenderlock/select_password_link.h"
#include "varn32/paths.h"
#include "varn32/md5.h"
#include "varn32ctrl/command.h"
#include "varn32ctrl/drive_source.h"
#include "varn32ctrl/progress_ctrl_vn.h"
#include "varn32ctrl/random_password_creator_dlg_vn.h"
#include "varn32ctrl/select_drive_dlg_vn.h"
#include "varn32ctrl/static_balloon_vn.h"
#include "varn32ctrl/static_color_vn.h"
#include "varn32ctrl/tree_combobox_folder_vn.h"
#include "varn32qt/resources.h"
#include "varn32qt/message_boxes.h"

using Dlg = CSelectPasswordDlg;

namespace {

// Each test gets its own program_state, so options and dropped items never leak between tests.
class SelectPassword : public ::testing::Test {
protected:
    // state must be declared before g, because members are initialised in declaration order and
    // g's initialiser calls state.g().
    program_state state;
    globals_singleton& g = state.g();

    // A balloon left open would count against only_balloon in a later test, so every test ends by
    // closing all of them.
    void TearDown() override { close_balloons(); }

    // Opens the dialog as the main window does, without a modal loop.
    std::unique_ptr<Dlg> open()
    {
        // The host is built from g, so the dialog reads and writes the same globals the test sets
        // up and checks.
        auto dialog = std::make_unique<Dlg>(select_password_host_for(g));
        // show() returns at once, where a modal loop would block the test; press_ok later reads
        // visibility to tell whether OK closed the dialog.
        dialog->show();
        return dialog;
    }
    static QLineEdit* edit(Dlg& d, int id) { return d.control<QLineEdit>(id); }
    // setText changes the field without key events; tests that need real keystrokes use
    // QTest::keyClicks instead.
    static void type(Dlg& d, int id, const QString& text) { edit(d, id)->setText(text); }
    // Presses OK; true when the dialog closed with OK.
    bool press_ok(Dlg& d)
    {
        accept_dialog(&d);
        // Because && stops at the first false term, apply_select_password runs only when the
        // dialog actually closed with IDOK, so a refused OK never applies anything to g.
        return !d.isVisible() && d.result() == CDialogVN::IDOK && apply_select_password(d, g);
    }
    // Returns null when no balloon or several balloons are open, so ASSERT_TRUE on the result
    // checks that exactly one message appeared.
    static CBalloonHelpVN* only_balloon()
    {
        const auto balloons = open_balloons();
        return balloons.size() == 1 ? balloons.front() : nullptr;
    }
};

// A fake volume list with the roots "/" and "/home". query always returns facts, uses the root as
// the label, and gives each root a different serial.
class two_volumes : public drive_source {
public:
    QStringList roots() const override { return {QStringLiteral("/"), QStringLiteral("/home")}; }
    std::optional<volume_facts> query(const QString& root) const override
    {
        volume_facts f;
        f.label = root;
        // Distinct serials let a test tell which root's serial became the password; accepting the
        // drive dialog unchanged yields "5E2A19C4", the serial of "/" as eight uppercase hex
        // digits.
        f.serial = root == QLatin1String("/") ? 0x5E2A19C4u : 0x00B1D7F0u;
        return f;
    }
};

// Chooses the command's item in the menu that opens next.
void choose_when_open(int command, std::function<void(QMenu*)> inspect = {})
{
    // The zero-delay timer runs only once events are processed, which happens inside the menu's
    // own loop after the click that opens it; it must therefore be queued before that click.
    // ASSERT_TRUE here returns from the lambda, not from the test.
    QTimer::singleShot(0, [command, inspect] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        if (inspect)
            inspect(menu);
        // If the menu lacks the command, nothing is triggered and the menu simply closes.
        if (QAction* item = find_menu_command(menu, command))
            item->trigger();
        // Closing the popup ends its loop, so the click that opened it can return to the test.
        menu->close();
    });
}

// A plain file to encrypt: its native name bytes, the hint, and whether into the authenticated
// format.
struct plain_file {
    std::string native;
    std::u16string hint;
    // When true, the file is written in the authenticated format; by default it gets the
    // compatible one.
    bool strong = false;
};

// Encrypts each plain file with the engine into a ".drp" file beside it; returns the ".drp"
// paths as the program carries them.
class quiet_sink : public codec::event_sink {
public:
    // Job events are dropped because encrypt_with_hints waits on the job instead of following its
    // progress.
    void on_job_event(codec::codec&, const codec::job_event&) override {}
};

// Handles files one at a time: it writes the 8 bytes "contents", encrypts the file with password
// "pw" and the file's hint and format, waits for the job, and checks that the ".drp" file exists.
// The returned paths are in input order.
std::vector<std::u16string> encrypt_with_hints(const std::vector<plain_file>& files)
{
    std::vector<std::u16string> encrypted;
    for (const auto& [native, hint, strong] : files) {
        // O_TRUNC lets a rerun overwrite a file left over from an earlier run; 0600 keeps it
        // private to the user.
        const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0) << native;
        EXPECT_EQ(::write(fd, "contents", 8), 8);
        ::close(fd);
        codec::job_options options;
        options.hint = hint;
        options.strong_format = strong;
        SafeBuffer password;
        EXPECT_TRUE(password_from_text(QStringLiteral("pw"), password, 0));
        quiet_sink sink;
        codec::codec job;
        EXPECT_TRUE(job.Start(options, {make_string(path_from_native(native))}, password, password_units(password), sink));
        // Wait blocks until the job ends, so the ".drp" file is complete before the existence
        // check below.
        job.Wait();
        // The text after the last dot is replaced, so "/t/a.txt" becomes "/t/a.drp" and
        // "caf\xe9.txt" becomes "caf\xe9.drp"; with no dot at all, rfind gives npos and ".drp" is
        // appended to the whole name.
        const std::string drp = native.substr(0, native.rfind('.')) + ".drp";
        EXPECT_EQ(::access(drp.c_str(), F_OK), 0) << drp;
        // Converts the native bytes back to the program's path form, which is what g.dropped_items
        // takes.
        encrypted.push_back(path_from_native(drp));
    }
    return encrypted;
}

} // namespace

TEST_F(SelectPassword, FileOptionsLineNamesWhatEncryptingDoesAndFollowsTheMenu)
{
    state.drop({state.file("a.txt", 5)});
    g.options.erase_originals = true;
    g.options.obfuscate_names = true;
    g.options.overwrite_existing = false;
    g.options.strong_format = false;
    auto d = open();
    auto* line = d->control<QLabel>(Dlg::IDC_FILE_OPTIONS);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("Originals will be erased \u00b7 random names"));

    struct step {
        int command;
        const char16_t* expected;
    };
    // The steps build on each other: every expected text includes the effect of all the rows above
    // it. Clearing the password when done is not shown on the line, so its row repeats the
    // previous text.
    const step steps[] = {
        {Dlg::ID_STRONG_FORMAT, u"Originals will be erased \u00b7 random names \u00b7 strong format"},
        {Dlg::ID_ERASE_ORIGINALS, u"Originals are kept \u00b7 random names \u00b7 strong format"},
        {Dlg::ID_OBFUSCATE_NAMES, u"Originals are kept \u00b7 strong format"},
        {Dlg::ID_OVERWRITE_EXISTING, u"Originals are kept \u00b7 existing files replaced \u00b7 strong format"},
        {Dlg::ID_CLEAR_PASSWORD_WHEN_DONE, u"Originals are kept \u00b7 existing files replaced \u00b7 strong format"},
    };
    for (const step& s : steps) {
        EXPECT_TRUE(send_command(d.get(), s.command));
        EXPECT_EQ(line->text(), QString::fromUtf16(s.expected)) << s.command;
    }
    EXPECT_FALSE(g.options.erase_originals);   // the menu changed the options themselves
    EXPECT_TRUE(g.options.strong_format);
}

// The label opens the same options menu as the Options button. The inspect callback records the
// erase item's check mark before it is chosen, and choosing it flips the option and rewrites the
// label.
TEST_F(SelectPassword, ClickOnTheFileOptionsLineOpensTheOptionsMenu)
{
    state.drop({state.file("a.txt", 5)});
    g.options.erase_originals = true;
    g.options.obfuscate_names = true;
    auto d = open();
    auto* line = d->control<QLabel>(Dlg::IDC_FILE_OPTIONS);
    bool erase_checked = false;
    choose_when_open(Dlg::ID_ERASE_ORIGINALS, [&erase_checked](QMenu* menu) {
        QAction* erase = find_menu_command(menu, Dlg::ID_ERASE_ORIGINALS);
        erase_checked = erase && erase->isChecked();
    });
    QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
    // Runs events still queued after the menu's loop returns, before the results are checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(erase_checked);
    EXPECT_FALSE(g.options.erase_originals);
    EXPECT_EQ(line->text(), QStringLiteral("Originals are kept \u00b7 random names"));
}

// A single dropped ".drp" file puts the dialog in decrypt mode, where the line is hidden.
TEST_F(SelectPassword, FileOptionsLineIsHiddenWhenDecrypting)
{
    state.drop({state.file("x.drp", 100)});
    auto d = open();
    EXPECT_FALSE(d->control(Dlg::IDC_FILE_OPTIONS)->isVisible());
}

// Each row encrypts real files with the given hints and opens the dialog on their ".drp" files.
// The hint field is read-only. It shows the one distinct non-empty hint, or the first one followed
// by " …" when there are several. The tooltip lists each distinct hint once, in first-seen order:
// c, d and e give "first\nsecond".
TEST_F(SelectPassword, DecryptModeShowsTheHintTheFilesShare)
{
    const std::string dir = native_path(state.folder());
    struct row {
        const char* name;
        std::vector<plain_file> files;
        QString text;
        QString tooltip;
    };
    const row table[] = {
        {"one hint for all", {{"a.txt", u"the usual"}, {"b.txt", u"the usual"}}, "the usual", "the usual"},
        {"several hints",
         {{"c.txt", u"first"}, {"d.txt", u"second"}, {"e.txt", u"first"}},
         QStringLiteral("first \u2026"),
         "first\nsecond"},
        {"some without one", {{"f.txt", u""}, {"g.txt", u"only this"}}, "only this", "only this"},
        {"none", {{"h.txt", u""}}, "", ""},
        // A name that is not UTF-8 is read through its own bytes.
        {"name bytes", {{"caf\xe9.txt", u"bytes"}}, "bytes", "bytes"},
        {"the longest hint", {{"i.txt", std::u16string(63, u'h')}}, QString(63, u'h'), QString(63, u'h')},
        {"both formats", {{"j.txt", u"shared"}, {"k.txt", u"shared", true}}, "shared", "shared"},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.name);
        std::vector<plain_file> files;
        for (const plain_file& f : r.files)
            files.push_back({dir + "/" + r.name + "-" + f.native, f.hint, f.strong});
        // Only this row's files are dropped; files from earlier rows stay on disk but are not part
        // of the selection.
        g.dropped_items.clear();
        for (const std::u16string& path : encrypt_with_hints(files))
            g.dropped_items.push_back(make_string(path));
        auto d = open();
        // An ASSERT failure returns from the whole test, so the rows after a failing row are not
        // run.
        ASSERT_TRUE(d->windowTitle().endsWith(QStringLiteral("Mode: Decrypt")));
        auto* hint = edit(*d, Dlg::IDC_HINT);
        EXPECT_FALSE(hint->isEnabled());
        EXPECT_EQ(hint->text(), r.text);
        EXPECT_EQ(hint->toolTip(), r.tooltip);

        // Decrypting writes no hint of its own.
        g.options.password_hint = u"kept";
        // Only the password is typed because in decrypt mode the retype field mirrors it.
        type(*d, Dlg::IDC_PASSWORD, QStringLiteral("pw"));
        EXPECT_TRUE(press_ok(*d));
        EXPECT_EQ(g.options.password_hint, u"");
    }
}

// Only a.drp is dropped. Renaming b.drp over it puts a header with the hint "another" in its
// place. The filter change refreshes the dialog, yet the first hint stays, which shows the hint is
// kept per file while the dialog is open.
TEST_F(SelectPassword, EachFilesHintIsReadOnceWhileTheDialogIsOpen)
{
    const std::string dir = native_path(state.folder());
    const auto encrypted = encrypt_with_hints({{dir + "/a.txt", u"the usual"}, {dir + "/b.txt", u"another"}});
    g.dropped_items.clear();
    g.dropped_items.push_back(make_string(encrypted.front()));
    auto d = open();
    auto* hint = edit(*d, Dlg::IDC_HINT);
    EXPECT_EQ(hint->text(), QStringLiteral("the usual"));
    // Another header in its place: the filter's refresh does not read the file again.
    ASSERT_EQ(std::rename((dir + "/b.drp").c_str(), (dir + "/a.drp").c_str()), 0);
    d->control<QComboBox>(Dlg::IDC_FILTER)->setCurrentIndex(1);
    EXPECT_TRUE(d->windowTitle().endsWith(QStringLiteral("Mode: Decrypt")));
    EXPECT_EQ(hint->text(), QStringLiteral("the usual"));
}

// A plain file and an encrypted file are dropped together, so the dialog opens in encrypt mode.
// The typed hint "mine" gives way to the file's hint in decrypt mode and must come back on the
// switch to encrypt mode, even though the fields are read while decrypt mode shows the file's
// hint.
TEST_F(SelectPassword, FilterBackToEncryptGivesTheHintFieldBack)
{
    const std::string dir = native_path(state.folder());
    const auto encrypted = encrypt_with_hints({{dir + "/a.txt", u"the usual"}});
    state.file("b.txt", 5);
    state.drop({state.folder() + "/b.txt"});
    g.dropped_items.push_back(make_string(encrypted.front()));
    auto d = open();
    auto* filter = d->control<QComboBox>(Dlg::IDC_FILTER);
    auto* hint = edit(*d, Dlg::IDC_HINT);
    hint->setText(QStringLiteral("mine"));
    filter->setCurrentIndex(1);   // encrypted files only: decrypt mode
    EXPECT_EQ(hint->text(), QStringLiteral("the usual"));
    // The output radio buttons are disabled while the dialog is collapsed, so it is expanded
    // before the click.
    d->Expand(true);
    d->control<QRadioButton>(Dlg::IDC_OUTPUT_SAME)->click();   // reads the fields meanwhile
    filter->setCurrentIndex(0);
    EXPECT_TRUE(d->windowTitle().endsWith(QStringLiteral("Mode: Encrypt")));
    EXPECT_EQ(hint->text(), QStringLiteral("mine"));
    EXPECT_TRUE(hint->toolTip().isEmpty());
}

// Key clicks type as a user would; the field's maximum length stops at 63 of the 80 characters,
// and OK stores exactly those 63.
TEST_F(SelectPassword, HintTakesAtMostSixtyThreeCharacters)
{
    state.drop({state.file("a.txt", 5)});
    auto d = open();
    auto* hint = edit(*d, Dlg::IDC_HINT);
    hint->setFocus();
    QTest::keyClicks(hint, QString(80, u'x'));
    EXPECT_EQ(hint->text().size(), 63);
    type(*d, Dlg::IDC_PASSWORD, QStringLiteral("pw"));
    type(*d, Dlg::IDC_RETYPE, QStringLiteral("pw"));
    EXPECT_TRUE(press_ok(*d));
    EXPECT_EQ(g.options.password_hint, std::u16string(63, u'x'));
}

// ".drp" and ".DRP" both count as encrypted, so the extension is matched regardless of case. OK is
// enabled before any password is typed.
TEST_F(SelectPassword, OnlyEncryptedFilesOpenInDecryptMode)
{
    state.drop({state.file("x.drp", 100), state.file("y.DRP", 100)});
    auto d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Quenderlock - Select Password -- Mode: Decrypt"));
    for (int id : {int(Dlg::IDC_HINT), int(Dlg::IDC_ALGORITHM), int(Dlg::IDC_RETYPE)})
        EXPECT_FALSE(d->control(id)->isEnabled()) << id;
    EXPECT_TRUE(d->control(Dlg::IDOK)->isEnabled());

    // Every keystroke is mirrored; OK needs only the password.
    edit(*d, Dlg::IDC_PASSWORD)->setFocus();
    // Real keystrokes exercise the update made on each change, and the retype field ends up with
    // the full text.
    QTest::keyClicks(edit(*d, Dlg::IDC_PASSWORD), QStringLiteral("Secret"));
    EXPECT_EQ(edit(*d, Dlg::IDC_RETYPE)->text(), QStringLiteral("Secret"));
    EXPECT_TRUE(press_ok(*d));
    EXPECT_EQ(state.password(), QStringLiteral("Secret"));
}

TEST_F(SelectPassword, ModeAndFileListFollowTheDropFilterAndRecursion)
{
    const QString top = state.make_folder("docs");
    state.file("docs/a.txt", 10);
    state.file("docs/b.DRP", 20);
    state.file("docs/sub/c.txt", 30);
    state.file("x.drp/notes.txt", 40);   // counts as encrypted: ".drp" is in its path
    state.drop({top, state.folder() + "/x.drp"});
    auto d = open();
    auto* totals = d->control<CStaticColorVN>(Dlg::IDC_TOTALS);
    auto* filter = d->control<QComboBox>(Dlg::IDC_FILTER);
    auto* recurse = d->control<QCheckBox>(Dlg::IDC_RECURSE);

    EXPECT_EQ(totals->text(), QStringLiteral("4   (100 Bytes)"));
    EXPECT_TRUE(d->windowTitle().endsWith(QStringLiteral("Mode: Encrypt")));
    EXPECT_TRUE(recurse->isEnabled());

    recurse->click();   // off: only what lies directly in the dropped folders
    EXPECT_FALSE(g.options.recurse);
    EXPECT_EQ(totals->text(), QStringLiteral("3   (70 Bytes)"));

    filter->setCurrentIndex(1);   // encrypted only
    EXPECT_EQ(g.options.filter, 1);
    EXPECT_EQ(totals->text(), QStringLiteral("2   (60 Bytes)"));
    EXPECT_TRUE(d->windowTitle().endsWith(QStringLiteral("Mode: Decrypt")));
    EXPECT_FALSE(d->control(Dlg::IDC_RETYPE)->isEnabled());

    filter->setCurrentIndex(2);   // non-encrypted only
    EXPECT_EQ(totals->text(), QStringLiteral("1   (10 Bytes)"));
    EXPECT_EQ(g.total_size_text, u"10 Bytes");
}

// Filtering every file out empties the job list, disables OK, and shows zero totals.
TEST_F(SelectPassword, NonEncryptedFilterOnEncryptedFilesEmptiesTheList)
{
    state.drop({state.file("only.drp", 64)});
    auto d = open();
    ASSERT_TRUE(d->control(Dlg::IDOK)->isEnabled());
    d->control<QComboBox>(Dlg::IDC_FILTER)->setCurrentIndex(2);
    EXPECT_TRUE(g.job_file_list.empty());
    EXPECT_FALSE(d->control(Dlg::IDOK)->isEnabled());
    EXPECT_EQ(d->control<CStaticColorVN>(Dlg::IDC_TOTALS)->text(), QStringLiteral("0   (0 Bytes)"));
}

// Zero-byte files still count, giving "2   (0 Bytes)". With nothing to encrypt, the inputs are
// disabled and both totals labels turn dark red.
TEST_F(SelectPassword, EmptyFilesDisableTheDialogAndShowTheTotalsInDarkRed)
{
    state.drop({state.file("empty1.txt", 0), state.file("empty2.txt", 0)});
    auto d = open();
    for (int id : {int(Dlg::IDOK), int(Dlg::IDC_PASSWORD), int(Dlg::IDC_OPTIONS), int(Dlg::IDC_EXPAND),
                   int(Dlg::IDC_RETYPE), int(Dlg::IDC_HINT), int(Dlg::IDC_ALGORITHM), int(Dlg::IDC_RECURSE)})
        EXPECT_FALSE(d->control(id)->isEnabled()) << id;
    EXPECT_EQ(d->control<CStaticColorVN>(Dlg::IDC_TOTALS)->text_color(), QColor(153, 0, 0));
    EXPECT_EQ(d->control<CStaticColorVN>(Dlg::IDC_TOTALS_LABEL)->text_color(), QColor(153, 0, 0));
    EXPECT_EQ(d->control<CStaticColorVN>(Dlg::IDC_TOTALS)->text(), QStringLiteral("2   (0 Bytes)"));

    // The password-source button opens nothing while OK is disabled.
    bool menu_opened = false;
    // The probe is queued before the click. If a menu opened, the probe would run inside its loop
    // and find it; otherwise it runs during processEvents and finds no popup.
    QTimer::singleShot(0, [&menu_opened] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menu_opened = true;
            popup->close();
        }
    });
    d->control<QPushButton>(Dlg::IDC_PASSWORD_SOURCE)->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu_opened);

    // OK reached another way (Enter on a disabled button does nothing) still finds no files.
    state.drop({});
    g.job_file_list.clear();
    // The log records message boxes shown while it exists.
    message_box_log boxes;
    accept_dialog(d.get());
    EXPECT_TRUE(boxes.saw(load_string(2002)));
    EXPECT_TRUE(d->isVisible());
}

// Totals that are not empty use the palette's normal text colour, not the dark red used for empty
// files.
TEST_F(SelectPassword, NonEmptyTotalsUseTheWindowTextColour)
{
    state.drop({state.file("a.txt", 5)});
    auto d = open();
    EXPECT_EQ(d->control<CStaticColorVN>(Dlg::IDC_TOTALS)->text_color(), d->palette().color(QPalette::WindowText));
}

// The two entries differ only in case, so a mismatch is found with a case-sensitive compare. The
// balloon points at the centre of the retype field in screen coordinates, both fields are emptied,
// and no password is stored.
TEST_F(SelectPassword, MismatchedPasswordsAreRefusedAndCleared)
{
    state.drop({state.file("a.txt", 5)});
    auto d = open();
    type(*d, Dlg::IDC_PASSWORD, QStringLiteral("Password"));
    type(*d, Dlg::IDC_RETYPE, QStringLiteral("password"));
    EXPECT_FALSE(press_ok(*d));
    EXPECT_TRUE(d->isVisible());
    CBalloonHelpVN* balloon = only_balloon();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->content(), load_string(4001));
    EXPECT_EQ(balloon->title(), QStringLiteral("Please try again"));
    const QWidget* retype = d->control(Dlg::IDC_RETYPE);
    EXPECT_EQ(balloon->anchor(), retype->mapToGlobal(retype->rect().center()));
    EXPECT_TRUE(edit(*d, Dlg::IDC_PASSWORD)->text().isEmpty());
    EXPECT_TRUE(edit(*d, Dlg::IDC_RETYPE)->text().isEmpty());
    EXPECT_EQ(state.password(), QString());
}

// Pressing OK with nothing typed shows a balloon and applies nothing.
TEST_F(SelectPassword, EmptyPasswordIsRefused)
{
    state.drop({state.file("a.txt", 5)});
    auto d = open();
    EXPECT_FALSE(press_ok(*d));
    CBalloonHelpVN* balloon = only_balloon();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->content(), load_string(4000));
    EXPECT_EQ(balloon->title(), QStringLiteral("Select password"));
}

// The meter shows 8 bits per character, so "abcd" gives 32 bits. Forty characters would give 320,
// but the text stops at "256", the position at 32, and the bar is completely filled. The password
// itself is kept at its full 40 characters.
TEST_F(SelectPassword, LongPasswordFillsTheMeterAndIsTakenUnchanged)
{
    state.drop({state.file("a.txt", 5)});
    auto d = open();
    const QString forty = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCD");
    auto* meter = d->control<CProgressCtrlVN>(Dlg::IDC_STRENGTH);
    type(*d, Dlg::IDC_PASSWORD, QStringLiteral("abcd"));
    EXPECT_EQ(meter->display_text(), QStringLiteral("Bits:  32"));
    type(*d, Dlg::IDC_PASSWORD, forty);
    EXPECT_EQ(meter->GetPos(), 32);
    EXPECT_EQ(meter->display_text(), QStringLiteral("Bits:  256"));
    EXPECT_EQ(meter->filled_width(), meter->bar_rect().width());
    type(*d, Dlg::IDC_RETYPE, forty);
    // The combo index is the algorithm number itself: index 3 becomes algorithm_number 3.
    d->control<QComboBox>(Dlg::IDC_ALGORITHM)->setCurrentIndex(3);
    type(*d, Dlg::IDC_HINT, QStringLiteral("the usual"));
    EXPECT_TRUE(press_ok(*d));
    EXPECT_EQ(state.password(), forty);
    EXPECT_EQ(g.options.password_hint, u"the usual");
    EXPECT_EQ(g.job.algorithm_number, 3);
    // The output part was never expanded, so no output folder is stored.
    EXPECT_TRUE(g.options.output_folder.empty());
}

// The stored password fills both fields, and the position of 4 matches its four characters. The
// saved filter 1 is not carried over: the dialog opens on index 0 and writes 0 back into the
// options.
TEST_F(SelectPassword, OpensWithTheCurrentPasswordAndAlgorithm)
{
    state.drop({state.file("a.txt", 5)});
    state.set_password(QStringLiteral("kept"));
    g.options.algorithm = 2;
    g.options.filter = 1;
    auto d = open();
    EXPECT_EQ(edit(*d, Dlg::IDC_PASSWORD)->text(), QStringLiteral("kept"));
    EXPECT_EQ(edit(*d, Dlg::IDC_RETYPE)->text(), QStringLiteral("kept"));
    EXPECT_EQ(d->control<CProgressCtrlVN>(Dlg::IDC_STRENGTH)->GetPos(), 4);
    EXPECT_EQ(d->control<QComboBox>(Dlg::IDC_ALGORITHM)->currentText(), QStringLiteral("CAST-256"));
    EXPECT_EQ(d->control<QComboBox>(Dlg::IDC_FILTER)->currentIndex(), 0);
    EXPECT_EQ(g.options.filter, 0);
    EXPECT_TRUE(press_ok(*d));
    EXPECT_EQ(g.job.algorithm_number, 2);
}

// A stored output folder makes the dialog open expanded with "Other" chosen and the folder loaded
// in the picker. Choosing "Same" disables the picker, and OK then clears the stored folder.
TEST_F(SelectPassword, AnEarlierOutputFolderReopensExpanded)
{
    state.drop({state.file("a.txt", 5)});
    const QString out = state.make_folder("out");
    g.options.output_folder = to_u16(out);
    auto d = open();
    EXPECT_TRUE(d->IsExpanded());
    EXPECT_EQ(d->control<QPushButton>(Dlg::IDC_EXPAND)->text(), QStringLiteral("Hi&de"));
    EXPECT_TRUE(d->control<QRadioButton>(Dlg::IDC_OUTPUT_OTHER)->isChecked());
    EXPECT_TRUE(d->control(Dlg::IDC_OUTPUT_FOLDER)->isEnabled());
    EXPECT_TRUE(d->control(Dlg::IDC_OUTPUT_SELECT)->isEnabled());
    EXPECT_EQ(d->control<CTreeComboboxFolderVN>(Dlg::IDC_OUTPUT_FOLDER)->get_selected_path(), out);

    // "Same as Input Folder" disables the picker and empties the output folder on OK.
    d->control<QRadioButton>(Dlg::IDC_OUTPUT_SAME)->click();
    EXPECT_FALSE(d->control(Dlg::IDC_OUTPUT_FOLDER)->isEnabled());
    EXPECT_FALSE(d->control(Dlg::IDC_OUTPUT_SELECT)->isEnabled());
    type(*d, Dlg::IDC_PASSWORD, QStringLiteral("pw"));
    type(*d, Dlg::IDC_RETYPE, QStringLiteral("pw"));
    EXPECT_TRUE(press_ok(*d));
    EXPECT_TRUE(g.options.output_folder.empty());
}

// Expanding leaves "Same" chosen, so "Select..." stays disabled until "Other" is clicked.
TEST_F(SelectPassword, OtherOutputFolderIsTakenOrAskedFor)
{
    state.drop({state.file("a.txt", 5)});
    const QString chosen = state.make_folder("chosen");
    auto d = open();
    EXPECT_FALSE(d->IsExpanded());
    d->control<QPushButton>(Dlg::IDC_EXPAND)->click();
    ASSERT_TRUE(d->IsExpanded());
    EXPECT_FALSE(d->control(Dlg::IDC_OUTPUT_SELECT)->isEnabled());   // choice 0 still
    d->control<QRadioButton>(Dlg::IDC_OUTPUT_OTHER)->click();
    EXPECT_TRUE(d->control(Dlg::IDC_OUTPUT_SELECT)->isEnabled());

    varn32qt_testing::dialog_request asked;
    // The answerer receives the folder request in place of a shown dialog, records it, and returns
    // the folder that was made.
    varn32qt_testing::set_dialog_answerer([&](const varn32qt_testing::dialog_request& r, QStringList& out) {
        asked = r;
        out << chosen;
        return true;
    });
    d->control<QPushButton>(Dlg::IDC_OUTPUT_SELECT)->click();
    EXPECT_EQ(asked.kind, varn32qt_testing::dialog_kind::folder);
    EXPECT_EQ(asked.title, QStringLiteral("Select output directory."));
    auto* picker = d->control<CTreeComboboxFolderVN>(Dlg::IDC_OUTPUT_FOLDER);
    EXPECT_EQ(picker->get_selected_path(), chosen);

    type(*d, Dlg::IDC_PASSWORD, QStringLiteral("pw"));
    type(*d, Dlg::IDC_RETYPE, QStringLiteral("pw"));
    // No folder selected in the picker: a balloon at "Select..." and the dialog stays.
    picker->tree()->free_memory();
    EXPECT_FALSE(press_ok(*d));
    CBalloonHelpVN* balloon = only_balloon();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->content(), load_string(4008));
    EXPECT_EQ(balloon->title(), QStringLiteral("Select Output Directory"));
    // The balloon is closed before the second OK, so the picker's selection is the only thing that
    // differs.
    close_balloons();

    picker->add_path(chosen);
    EXPECT_TRUE(press_ok(*d));
    EXPECT_EQ(g.options.output_folder, to_u16(chosen));
}

TEST_F(SelectPassword, ExpandingShowsTheOutputPartAndCollapsingHidesIt)
{
    state.drop({state.file("a.txt", 5)});
    auto d = open();
    const QWidget* frame = d->control(Dlg::IDC_FRAME);
    const QSize collapsed = d->size();
    // Geometry right and bottom are inclusive, so one is added to each: a frame spanning x 0..299
    // gives a width of 300. Collapsed, the dialog ends exactly at the frame.
    EXPECT_EQ(collapsed, QSize(frame->geometry().right() + 1, frame->geometry().bottom() + 1));
    EXPECT_EQ(d->control<QPushButton>(Dlg::IDC_EXPAND)->text(), QStringLiteral("O&utput"));
    EXPECT_FALSE(d->control(Dlg::IDC_OUTPUT_SAME)->isEnabled());

    // Expand returns true when the size change is made; expanding must show the whole output part,
    // including "Select...", inside the dialog.
    ASSERT_TRUE(d->Expand(true));
    EXPECT_EQ(d->size(), d->full_size());
    EXPECT_GT(d->size().height(), collapsed.height());
    const QWidget* select = d->control(Dlg::IDC_OUTPUT_SELECT);
    EXPECT_LE(select->geometry().bottom(), d->height());
    EXPECT_TRUE(d->control(Dlg::IDC_OUTPUT_SAME)->isEnabled());

    ASSERT_TRUE(d->Expand(false));
    EXPECT_EQ(d->size(), collapsed);
}

TEST_F(SelectPassword, OptionsMenuShowsAndInvertsTheSettings)
{
    state.drop({state.file("a.txt", 5)});
    g.options.erase_originals = true;
    g.options.overwrite_existing = false;
    auto d = open();
    std::map<int, bool> checked;
    choose_when_open(Dlg::ID_ERASE_ORIGINALS, [&checked](QMenu* menu) {
        for (QAction* item : menu->actions())
            if (item->isCheckable())
                checked[item->data().toInt()] = item->isChecked();
    });
    d->control<QPushButton>(Dlg::IDC_OPTIONS)->click();
    // The map is keyed by command id, so two items with the same id would count once.
    EXPECT_EQ(checked.size(), 8u);
    EXPECT_TRUE(checked[Dlg::ID_ERASE_ORIGINALS]);
    EXPECT_FALSE(checked[Dlg::ID_OVERWRITE_EXISTING]);
    EXPECT_TRUE(checked[Dlg::ID_OBFUSCATE_NAMES]);
    EXPECT_FALSE(checked[Dlg::ID_STRONG_FORMAT]); // the compatible format by default
    EXPECT_FALSE(g.options.erase_originals);

    struct toggle {
        int command;
        // A pointer to member lets one loop read and flip any of the eight options.
        bool quenderlock::_program_options::*setting;
    };
    const toggle toggles[] = {
        {Dlg::ID_OBFUSCATE_NAMES, &quenderlock::_program_options::obfuscate_names},
        {Dlg::ID_ERASE_ORIGINALS, &quenderlock::_program_options::erase_originals},
        {Dlg::ID_OVERWRITE_EXISTING, &quenderlock::_program_options::overwrite_existing},
        {Dlg::ID_CLEAR_PASSWORD_WHEN_DONE, &quenderlock::_program_options::clear_password},
        {Dlg::ID_USE_SCOURMILL, &quenderlock::_program_options::use_scourmill},
        {Dlg::ID_AUTO_MINIMIZE, &quenderlock::_program_options::auto_minimize_systray},
        {Dlg::ID_AUTO_RESTORE, &quenderlock::_program_options::auto_restore_systray},
        {Dlg::ID_STRONG_FORMAT, &quenderlock::_program_options::strong_format},
    };
    for (const toggle& t : toggles) {
        // The value is read just before each command, so every check compares against the state
        // left by the earlier toggles.
        const bool before = g.options.*t.setting;
        EXPECT_TRUE(send_command(d.get(), t.command));
        EXPECT_EQ(g.options.*t.setting, !before) << t.command;
    }
}

TEST_F(SelectPassword, BalloonLabelsCarryTheirTexts)
{
    state.drop({state.file("a.txt", 5)});
    auto d = open();
    auto* password_label = d->control<CStaticBalloonVN>(Dlg::IDC_PASSWORD_LABEL);
    EXPECT_EQ(password_label->balloon_title(), QStringLiteral("Password"));
    EXPECT_TRUE(password_label->balloon_text().startsWith(QStringLiteral("A password is needed")));
    EXPECT_EQ(d->control<CStaticBalloonVN>(Dlg::IDC_HINT_LABEL)->balloon_title(),
              QStringLiteral("Password Hint (optional)"));
    EXPECT_EQ(edit(*d, Dlg::IDC_HINT)->maxLength(), Dlg::hint_max_length);
}

// --- The password sources -------------------------------------------------------------------

TEST_F(SelectPassword, SourceMenuDeliversItsCommands)
{
    // Choosing "clear" in the source menu empties both password fields.
    state.drop({state.file("a.txt", 5)});
    auto d = open();
    type(*d, Dlg::IDC_PASSWORD, QStringLiteral("old"));
    choose_when_open(password_sources::ID_CLEAR_PASSWORD);
    d->control<QPushButton>(Dlg::IDC_PASSWORD_SOURCE)->click();
    EXPECT_TRUE(edit(*d, Dlg::IDC_PASSWORD)->text().isEmpty());
    EXPECT_TRUE(edit(*d, Dlg::IDC_RETYPE)->text().isEmpty());
}

// With the message box answered "yes", the clipboard text fills both fields and the clipboard is
// emptied. The second command then finds nothing to paste, leaves the fields alone, and shows an
// untitled balloon.
TEST_F(SelectPassword, ClipboardTextBecomesThePasswordAndTheClipboardMayBeCleared)
{
    state.drop({state.file("a.txt", 5)});
    auto d = open();
    QGuiApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
    message_box_log boxes;
    boxes.answer = [](const auto&) { return mb::id_yes; };
    EXPECT_TRUE(send_command(d.get(), password_sources::ID_CLIPBOARD));
    EXPECT_EQ(edit(*d, Dlg::IDC_PASSWORD)->text(), QStringLiteral("from the clipboard"));
    EXPECT_EQ(edit(*d, Dlg::IDC_RETYPE)->text(), QStringLiteral("from the clipboard"));
    EXPECT_TRUE(boxes.saw(QStringLiteral("Copied from the clipboard. Clear the clipboard now?")));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    // An empty clipboard leaves the fields and says so without a title.
    EXPECT_TRUE(send_command(d.get(), password_sources::ID_CLIPBOARD));
    EXPECT_EQ(edit(*d, Dlg::IDC_PASSWORD)->text(), QStringLiteral("from the clipboard"));
    CBalloonHelpVN* balloon = only_balloon();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->content(), load_string(4006));
    EXPECT_TRUE(balloon->title().isEmpty());
}

// The file dialog is asked for with multiple selection and one "All File Types" filter. The
// expected text is computed by get_file_md5 on the same file. A path that does not exist keeps the
// previous password and shows an error balloon.
TEST_F(SelectPassword, FileHashBecomesThePassword)
{
    state.drop({state.file("a.txt", 5)});
    const QString keyfile = state.file("key.bin", 1000);
    auto d = open();
    varn32qt_testing::dialog_request asked;
    varn32qt_testing::set_dialog_answerer([&](const varn32qt_testing::dialog_request& r, QStringList& out) {
        asked = r;
        out << keyfile;
        return true;
    });
    EXPECT_TRUE(send_command(d.get(), password_sources::ID_FILE_MD5));
    EXPECT_EQ(asked.title, QStringLiteral("Select a file"));
    EXPECT_TRUE(asked.multiple);
    ASSERT_EQ(asked.filters.size(), 1);
    EXPECT_EQ(asked.filters.front().name, QStringLiteral("All File Types"));
    std::u16string expected;
    ASSERT_TRUE(get_file_md5(to_u16(keyfile), expected));
    EXPECT_EQ(edit(*d, Dlg::IDC_PASSWORD)->text(), to_qstring(expected));
    EXPECT_EQ(edit(*d, Dlg::IDC_RETYPE)->text(), to_qstring(expected));
    CBalloonHelpVN* balloon = only_balloon();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->content(), load_string(4002));
    EXPECT_EQ(balloon->title(), QStringLiteral("New password"));
    close_balloons();

    // A file that cannot be read keeps the old password.
    varn32qt_testing::set_dialog_answerer([&](const varn32qt_testing::dialog_request&, QStringList& out) {
        out << state.folder() + "/missing.bin";
        return true;
    });
    EXPECT_TRUE(send_command(d.get(), password_sources::ID_FILE_MD5));
    EXPECT_EQ(edit(*d, Dlg::IDC_PASSWORD)->text(), to_qstring(expected));
    balloon = only_balloon();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->content(), load_string(4003));
    EXPECT_EQ(balloon->title(), QStringLiteral("Error"));
}

TEST_F(SelectPassword, DriveSerialBecomesThePassword)
{
    state.drop({state.file("a.txt", 5)});
    two_volumes volumes;
    auto d = open();
    // The fake volumes are given to the dialog before the command that lists drives.
    d->set_drive_source(&volumes);
    // when_modal handles the next drive dialog of that type, so it is set up before the command
    // that opens it.
    when_modal<CSelectDriveDlgVN>([](CSelectDriveDlgVN* drives) { accept_dialog(drives); });
    EXPECT_TRUE(send_command(d.get(), password_sources::ID_DRIVE_SERIAL));
    EXPECT_EQ(edit(*d, Dlg::IDC_PASSWORD)->text(), QStringLiteral("5E2A19C4"));
    EXPECT_EQ(edit(*d, Dlg::IDC_RETYPE)->text(), QStringLiteral("5E2A19C4"));
    CBalloonHelpVN* balloon = only_balloon();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->content(), load_string(4004));
    close_balloons();

    // Cancelled: nothing changes and nothing is said.
    when_modal<CSelectDriveDlgVN>([](CSelectDriveDlgVN* drives) { reject_dialog(drives); });
    type(*d, Dlg::IDC_PASSWORD, QStringLiteral("mine"));
    EXPECT_TRUE(send_command(d.get(), password_sources::ID_DRIVE_SERIAL));
    EXPECT_EQ(edit(*d, Dlg::IDC_PASSWORD)->text(), QStringLiteral("mine"));
    EXPECT_TRUE(open_balloons().empty());
}

TEST_F(SelectPassword, RandomPasswordCreatorFillsBothFields)
{
    state.drop({state.file("a.txt", 5)});
    auto d = open();
    QString created;
    // The creator is driven inside its own modal loop: create, read the result, copy it, then
    // accept.
    when_modal<CRandomPasswordCreatorDlgVN>([&created](CRandomPasswordCreatorDlgVN* creator) {
        creator->control<QPushButton>(CRandomPasswordCreatorDlgVN::id_create)->click();
        created = creator->control<QLineEdit>(CRandomPasswordCreatorDlgVN::id_password)->text();
        // A created password is taken once it was kept.
        creator->control<QPushButton>(CRandomPasswordCreatorDlgVN::id_copy_now)->click();
        accept_dialog(creator);
    });
    EXPECT_TRUE(send_command(d.get(), password_sources::ID_RANDOM_PASSWORD));
    EXPECT_EQ(created.size(), 16);
    EXPECT_EQ(edit(*d, Dlg::IDC_PASSWORD)->text(), created);
    EXPECT_EQ(edit(*d, Dlg::IDC_RETYPE)->text(), created);
    // A 16-character password puts the meter at 16, one step per character as in the other meter
    // checks.
    EXPECT_EQ(d->control<CProgressCtrlVN>(Dlg::IDC_STRENGTH)->GetPos(), 16);
}

TEST_F(SelectPassword, TypePasswordSelectsTheField)
{
    state.drop({state.file("a.txt", 5)});
    auto d = open();
    type(*d, Dlg::IDC_PASSWORD, QStringLiteral("abc"));
    EXPECT_TRUE(send_command(d.get(), password_sources::ID_TYPE_PASSWORD));
    // The command selects the text already in the password field.
    EXPECT_EQ(edit(*d, Dlg::IDC_PASSWORD)->selectedText(), QStringLiteral("abc"));
}

// Pictures of the dialog for a look by eye when QL_SCREENSHOT_DIR names a folder.
TEST_F(SelectPassword, Screenshots)
{
    state.make_folder("in/sub");
    state.file("in/report.txt", 30000);
    state.file("in/sub/photo.drp", 900000);
    state.drop({state.folder() + "/in"});
    g.options.output_folder = to_u16(state.make_folder("out"));
    auto d = open();
    type(*d, Dlg::IDC_PASSWORD, QStringLiteral("correct horse battery"));
    type(*d, Dlg::IDC_RETYPE, QStringLiteral("correct horse battery"));
    type(*d, Dlg::IDC_HINT, QStringLiteral("the usual"));
    // The grab is always checked, while pictures are written only when the environment variable
    // names a folder.
    const QImage expanded = d->grab().toImage();
    EXPECT_FALSE(expanded.isNull());
    const QString folder = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        expanded.save(folder + "/select-password-expanded.png");
        d->Expand(false);
        d->grab().toImage().save(folder + "/select-password-encrypt-options-line.png");
        d->Expand(true);
        state.drop({state.folder() + "/in/sub/photo.drp"});
        // Two clicks leave recursion as it was, but each click rebuilds the list, so the list now
        // reflects the new drop of the single ".drp" file and the dialog switches to decrypt mode.
        d->control<QCheckBox>(Dlg::IDC_RECURSE)->click();
        d->control<QCheckBox>(Dlg::IDC_RECURSE)->click();
        d->Expand(false);
        d->grab().toImage().save(folder + "/select-password-decrypt.png");

        // Decrypting files that share a hint.
        const std::string dir = native_path(state.folder());
        const auto hinted = encrypt_with_hints({{dir + "/first.txt", u"the usual"}, {dir + "/second.txt", u"the other"}});
        g.dropped_items.clear();
        for (const std::u16string& path : hinted)
            g.dropped_items.push_back(make_string(path));
        // A second dialog is opened on files encrypted with different hints, so the picture shows
        // the first hint with " …".
        auto shared = open();
        shared->grab().toImage().save(folder + "/select-password-decrypt-hints.png");
    }
}
