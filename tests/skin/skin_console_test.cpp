// The skin debug console: its commands, texts and questions line by line, the file it saves,
// and - with the real main window - the live changes, the outlines and 50 percent bars, and
// the quit and jobs it holds back.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "quenderlock/main_window.h"
#include "quenderlock/private_messages.h"
#include "quenderlock/skin_console.h"
#include "quenderlock/skin_console_session.h"
#include "quenderlock/skin_console_window.h"
#include "quenderlock/skin_selection.h"
#include "quenderlock/skinned_painting.h"
#include "skin_fixture.h"
#include "varn32ctrl/command.h"
#include "varn32qt/resources.h"
#include "gui_test_support.h"

namespace {

// Deletions the console asked for are run while waiting.
bool console_gone()
{
    // Runs any deleteLater calls that are queued, so a console that closed itself is gone before
    // current_skin_console is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return current_skin_console() == nullptr;
}

// A console session on a test skin, with everything it prints and shows kept.
class ConsoleSession : public ::testing::Test {
protected:
    skin_folders folders;
    QString ini;
    varn32skin::skin skin;
    skin_attribute_list attributes;
    // All printed text is gathered here, and type() clears it before each line so only that line's
    // answer is kept.
    QString printed;
    QStringList boxes;
    int repaints = 0;
    bool finished = false;
    // The session holds the skin and attributes above by reference, so it is declared after them.
    std::unique_ptr<skin_console_session> session;

    void SetUp() override
    {
        ini = folders.write(QStringLiteral("s"), test_keys());
        skin.build(to_u16(folders.shipped()), u"s/s.ini");
        // The attributes are loaded with an empty sink, since the test keys load without any
        // message.
        ASSERT_TRUE(load_skin_attributes(skin, attributes, {}));
        skin_console_session::host host;
        host.print = [this](const QString& text) { printed += text; };
        host.message_box = [this](const QString& text) { boxes << text; };
        host.repaint = [this] { ++repaints; };
        host.finished = [this] { finished = true; };
        session = std::make_unique<skin_console_session>(skin, attributes, host);
        // start prints the opening text, which is then cleared so the tests see only the answers
        // to their own lines.
        session->start();
        printed.clear();
    }
    // Types a line; returns what the console printed in answer (the next prompt included).
    QString type(const QString& line)
    {
        printed.clear();
        session->enter(line);
        return printed;
    }
    // Reads the console form of a value, in which a disabled value shows as "disabled".
    QString value(const char16_t* key) const
    {
        return to_qstring(skin_attribute_text(*find_skin_attribute(attributes, key), skin_text_form::console));
    }
};

// Every answer that returns to command mode ends with this prompt.
const QString prompt = QStringLiteral("#debug:");

} // namespace

// Commands are chosen by their first character, and case matters: "hello" starts with h and gives
// the help text, while "Help" is not recognised.
TEST_F(ConsoleSession, CommandsByTheirFirstCharacterWithTheirTexts)
{
    const struct {
        const char* line;
        QString answer;
    } cases[] = {
        {"hello", skin_console_session::help_text + prompt},
        {"?", skin_console_session::help_text + prompt},
        {"Help", QStringLiteral(">> Unrecognized command. Try '?'.\n") + prompt},
        {"", prompt},
        {"set title_rect", QStringLiteral("title_rect=30,4,190,24\n") + prompt},
        {"set nonsense 1", QStringLiteral(">> key=nonsense is not supported\n") + prompt},
        {"unset", QStringLiteral(">> Not enough arguments.\n>> example use: 'unset title'\n") + prompt},
        {"unset nonsense", QStringLiteral(">> Unable to unset nonsense") + prompt},
        {"r", QStringLiteral("Ignored; No changes have been made.\n") + prompt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(type(QString::fromLatin1(c.line)), c.answer) << c.line;

    // The listing starts with a blank line and "Keys:", then prints the keys in table order,
    // beginning with title.
    const QString listing = type(QStringLiteral("list"));
    EXPECT_TRUE(listing.startsWith(QStringLiteral("\nKeys:\ntitle=WWWWWW\ntitle_rect=30,4,190,24\n")));
    EXPECT_TRUE(listing.contains(QStringLiteral("progress_draw_edges=false\n")));
    const QString example = type(QStringLiteral("set"));
    EXPECT_TRUE(example.startsWith(QStringLiteral("\nexample use: 'set title_rect 0,0,100,20'\n\nKeys:\n")));
    // None of these commands changed a value, so there is nothing to save.
    EXPECT_FALSE(session->changes_made());
}

TEST_F(ConsoleSession, SetJoinsWordsDropsQuotesAndReportsBadValues)
{
    // The words after the key are joined with single spaces, so the three spaces become one.
    EXPECT_EQ(type(QStringLiteral("set title Hello   world")), QStringLiteral("done.\n") + prompt);
    EXPECT_EQ(value(u"title"), QStringLiteral("Hello world"));
    type(QStringLiteral("set title \"A B\""));
    EXPECT_EQ(value(u"title"), QStringLiteral("A B"));
    type(QStringLiteral("set title_align CENTER"));
    EXPECT_EQ(value(u"title_align"), QStringLiteral("center"));
    EXPECT_TRUE(session->changes_made());
    EXPECT_GT(repaints, 0);

    const QString message = QStringLiteral("Invalid RGB format: 1,2 (use format 'xxx,yyy,zzz')");
    // A bad value is printed after ">> " and also shown in a message box, and the old value
    // (255,0,0) stays in place.
    EXPECT_EQ(type(QStringLiteral("set title_rgb 1,2")), QStringLiteral(">> ") + message + QStringLiteral("\n") + prompt);
    EXPECT_EQ(boxes, QStringList{message});
    EXPECT_EQ(value(u"title_rgb"), QStringLiteral("255,0,0"));

    // A key the skin file lacks has no record to set.
    attributes.erase(attributes.begin());
    EXPECT_EQ(type(QStringLiteral("set title x")), QStringLiteral(">> Unable to set title\n") + prompt);
}

TEST_F(ConsoleSession, QuitWithYesSavesUnsetKeysAsHyphens)
{
    type(QStringLiteral("unset about_rect"));
    EXPECT_EQ(value(u"about_rect"), QStringLiteral("disabled"));
    type(QStringLiteral("set title_rect 1,2,3,4"));
    // Quit with changes asks whether to save; any answer other than y, n or c asks again, and c
    // returns to the prompt without finishing.
    EXPECT_EQ(type(QStringLiteral("quit")), QStringLiteral("\nSave changes? (y=yes/n=no/c=cancel): "));
    EXPECT_EQ(type(QStringLiteral("x")), QStringLiteral("\nSave changes? (y=yes/n=no/c=cancel): "));
    EXPECT_EQ(type(QStringLiteral("c")), QStringLiteral("\n") + prompt);
    EXPECT_FALSE(finished);
    type(QStringLiteral("q"));
    // "yes" is taken as yes by its first letter; after saving, the answer is a bare newline with
    // no prompt, and the session finishes.
    EXPECT_EQ(type(QStringLiteral("yes")), QStringLiteral("\n"));
    EXPECT_TRUE(finished);
    const QString saved = file_text(ini);
    EXPECT_TRUE(saved.contains(QStringLiteral("about_rect=-\n")));
    EXPECT_TRUE(saved.contains(QStringLiteral("title_rect=1,2,3,4\n")));
    EXPECT_TRUE(saved.contains(QStringLiteral("bitmap_file=look.bmp\n")));   // the library's own keys stay
}

TEST_F(ConsoleSession, ResetAndDiscardReloadTheFile)
{
    type(QStringLiteral("set title Changed"));
    EXPECT_EQ(type(QStringLiteral("reset")),
              QStringLiteral("\nAll changes will be lost!\nAre you sure you want to continue? (y/n): "));
    EXPECT_EQ(type(QStringLiteral("n")), QStringLiteral("\n") + prompt);
    EXPECT_EQ(value(u"title"), QStringLiteral("Changed"));
    type(QStringLiteral("reset"));
    EXPECT_EQ(type(QStringLiteral("y")), QStringLiteral("\ndone.\n") + prompt);
    EXPECT_EQ(value(u"title"), QStringLiteral("WWWWWW"));
    EXPECT_FALSE(session->changes_made());

    type(QStringLiteral("set title Gone"));
    // Quitting and answering "n" reloads the values from the file and writes nothing, so the file
    // still holds the original title.
    type(QStringLiteral("quit"));
    type(QStringLiteral("n"));
    EXPECT_TRUE(finished);
    EXPECT_EQ(value(u"title"), QStringLiteral("WWWWWW"));
    EXPECT_TRUE(file_text(ini).contains(QStringLiteral("title=WWWWWW")));
}

TEST_F(ConsoleSession, SavingToAReadOnlySkinFileReportsItAndKeepsTheChanges)
{
    // Both the skin file and its folder are made read-only, and a test open for writing shows
    // whether this user ignores such rights.
    const QString folder = folders.shipped() + QStringLiteral("s");
    QFile::setPermissions(ini, QFile::ReadOwner);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const bool rights_ignored = QFile(ini).open(QIODevice::ReadWrite);
    if (rights_ignored) {
        // Permissions do not stop this user (root): the skin's folder becomes a plain file, which
        // nobody can write into.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // The failed save prints its message with the file path, shows one box, returns to the prompt
    // and keeps the unsaved changes.
    type(QStringLiteral("set title Kept"));
    type(QStringLiteral("quit"));
    const QString answer = type(QStringLiteral("y"));
    EXPECT_TRUE(answer.contains(QStringLiteral(">> Unable to save the skin file ") + ini)) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith(prompt));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(finished);
    EXPECT_EQ(value(u"title"), QStringLiteral("Kept"));
    EXPECT_TRUE(session->changes_made());
    // Leaving without them still works.
    type(QStringLiteral("quit"));
    type(QStringLiteral("n"));
    EXPECT_TRUE(finished);
    // The folder's write right is restored so the fixture can remove it; in the other branch the
    // folder was already replaced.
    if (!rights_ignored)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// --- With the main window ------------------------------------------------------------------

namespace {

// Runs the console on the real main window through the program's global state, with skin "s"
// selected and loaded before the window is made.
class ConsoleWithWindow : public ::testing::Test {
protected:
    skin_program_state state;
    message_box_log boxes;
    std::unique_ptr<main_window> window;
    QString ini;

    void SetUp() override
    {
        ini = state.folders.write(QStringLiteral("s"), test_keys());
        state.g().options.skin_name = to_u16(QStringLiteral("s"));
        ASSERT_TRUE(load_selected_skin());
        window = std::make_unique<main_window>();
        apply_selected_skin(window.get());
        window->show();
    }
    void TearDown() override
    {
        // A console still open at the end is deleted before the window that it works with.
        if (skin_console_window* console = current_skin_console())
            delete console;
        window.reset();
    }
    QImage picture() { return window->grab().toImage(); }
};

} // namespace

TEST_F(ConsoleWithWindow, F5OpensTheConsoleWhoseChangesShowLiveAndQuitSaves)
{
    globals_singleton& g = state.g();
    ASSERT_TRUE(g.skin_applied);
    const QRect title = skin_rect(find_skin_attribute(g.skin_attributes, u"title_rect")->rect);
    const QRect current = skin_rect(find_skin_attribute(g.skin_attributes, u"progress_curr_rect")->rect);
    const QImage idle = picture();
    // While the console is closed nothing is drawn over the bar area, so its pixels keep the
    // background grey.
    EXPECT_EQ(idle.pixelColor(current.left() + 2, current.top() + 1), QColor(128, 128, 128));   // no bars when idle

    // Opening the console through the command sets the skin_console_open flag, which the painting
    // and the checks below depend on.
    send_command(window.get(), ID_SKIN_CONSOLE);
    skin_console_window* console = current_skin_console();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->windowTitle(), QStringLiteral("Quenderlock - Skin Debug Console"));
    EXPECT_TRUE(console->text().startsWith(skin_console_session::banner + prompt));
    EXPECT_TRUE(g.skin_console_open);

    // Outlines and both bars at 50 percent, with their names.
    const QImage open = picture();
    EXPECT_EQ(open.pixelColor(title.topLeft()), QColor(0, 0, 0));
    // The 50 percent bar paints its left part green, while the right end, past the middle, stays
    // black.
    EXPECT_EQ(open.pixelColor(current.left() + 2, current.top() + 1), QColor(0, 255, 0));
    EXPECT_EQ(open.pixelColor(current.right() - 2, current.top() + 1), QColor(0, 0, 0));
    // Two pixels on each side of the midpoint show that the green fill ends at half the width.
    EXPECT_EQ(open.pixelColor(current.left() + current.width() / 2 - 2, current.top()), QColor(0, 255, 0));
    EXPECT_EQ(open.pixelColor(current.left() + current.width() / 2 + 2, current.top()), QColor(0, 0, 0));

    // Typed at the prompt line: the title turns blue on the window at once.
    auto* input = console->findChild<QLineEdit*>(QStringLiteral("skin_console_input"));
    ASSERT_NE(input, nullptr);
    input->setText(QStringLiteral("set title_rgb 0,0,255"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(console->text().endsWith(QStringLiteral("set title_rgb 0,0,255\ndone.\n") + prompt));
    const QImage blue = picture();
    // Only the inside of the title outline is counted, leaving out its border rows and columns.
    int blue_pixels = 0, red_pixels = 0;
    for (int y = title.top() + 1; y < title.bottom(); ++y)
        for (int x = title.left() + 1; x < title.right(); ++x) {
            blue_pixels += blue.pixelColor(x, y) == QColor(0, 0, 255);
            red_pixels += blue.pixelColor(x, y) == QColor(255, 0, 0);
        }
    EXPECT_GT(blue_pixels, 20);
    EXPECT_EQ(red_pixels, 0);

    // Quit and jobs wait for the console.
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(boxes.saw(load_string(IDS_SKIN_CONSOLE_OPEN)));
    boxes.seen.clear();
    // A posted drop list is turned away in the same way; the message box comes from the event
    // loop, so the test waits up to 5000 ms.
    state.g().dropped_items = {make_string(u"/tmp/x")};
    QCoreApplication::postEvent(window.get(), new private_message_event(WM_APP_PROCESS_DROP_LIST));
    wait_until([&] { return !boxes.seen.empty(); }, 5000);
    EXPECT_TRUE(boxes.saw(load_string(IDS_SKIN_CONSOLE_OPEN)));

    // quit and y save the file and let the console delete itself later, so the test waits until it
    // is gone.
    console->type_line(QStringLiteral("quit"));
    console->type_line(QStringLiteral("y"));
    EXPECT_TRUE(wait_until(console_gone, 5000));
    EXPECT_FALSE(g.skin_console_open);
    EXPECT_TRUE(file_text(ini).contains(QStringLiteral("title_rgb=0,0,255\n")));
    // Closed: no outline, no bars.
    const QImage after = picture();
    // With the console closed, the bar area is grey again.
    EXPECT_EQ(after.pixelColor(current.left() + 2, current.top() + 1), QColor(128, 128, 128));
}

TEST_F(ConsoleWithWindow, ClosingTheConsoleWindowAsksAboutUnsavedChanges)
{
    send_command(window.get(), ID_SKIN_CONSOLE);
    skin_console_window* console = current_skin_console();
    ASSERT_NE(console, nullptr);
    console->type_line(QStringLiteral("set title Unsaved"));
    // Closing the console window with unsaved changes keeps it open and asks the same save
    // question as quit.
    console->close();
    EXPECT_TRUE(console->isVisible());
    EXPECT_TRUE(console->text().endsWith(QStringLiteral("\nSave changes? (y=yes/n=no/c=cancel): ")));
    console->type_line(QStringLiteral("n"));
    EXPECT_TRUE(wait_until(console_gone, 5000));
    // Answering "n" discards the change, so the global attributes hold the file's title again.
    EXPECT_EQ(find_skin_attribute(state.g().skin_attributes, u"title")->text, u"WWWWWW");
}

TEST_F(ConsoleWithWindow, F5IsIgnoredWithoutASkin)
{
    // After switching to the skin named classic, the console command opens nothing.
    ASSERT_TRUE(switch_skin(window.get(), u"classic"));
    send_command(window.get(), ID_SKIN_CONSOLE);
    EXPECT_EQ(current_skin_console(), nullptr);
}
