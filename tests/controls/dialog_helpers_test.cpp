/*
 * Checks the window and dialog helpers without any real dialog appearing. Centring is tested
 * through pure position functions that take the screen or work area as an argument. Message boxes
 * and file dialogs are answered by callbacks from the testing header, which stand in for the user.
 * Each callback receives the request the helper built, so the test can inspect caption, style,
 * dialog kind and initial path, and it hands back the user's choice. The clipboard helpers are
 * checked by a round trip.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "varn32qt/clipboard.h"
#include "varn32qt/file_dialogs.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/testing.h"
#include "varn32qt/windows.h"

using namespace varn32qt_testing;

namespace {

// Removes the answerers a test installed.
struct answerers : ::testing::Test {
    // The answerers capture test locals by reference, so they are removed before those locals go
    // away and cannot leak into the next test.
    void TearDown() override
    {
        set_dialog_answerer(nullptr);
        set_message_box_answerer(nullptr);
    }
};

} // namespace

TEST(CenterWindow, CentresAndClampsToTheScreen)
{
    const QSize screen(1024, 768);
    struct row {
        QRect reference;
        QSize window;
        QPoint expected;
    };
    // The window is centred on the reference rectangle, moved to at least 0, then pulled back from
    // the right and bottom edges. Row 1: centre (300, 250) minus half of 200 by 100 gives (200,
    // 200). Row 3: (850, 680) becomes (1024 - 200, 768 - 100) = (824, 668). Row 4: x is first
    // raised to 0, then set to 1024 - 1100 = -76, so the right edge wins.
    const row rows[] = {
        {QRect(100, 100, 400, 300), QSize(200, 100), QPoint(200, 200)},
        // A negative centre is clamped to 0.
        {QRect(0, 0, 100, 100), QSize(300, 200), QPoint(0, 0)},
        // Pushed back from the right and bottom edges.
        {QRect(900, 700, 100, 60), QSize(200, 100), QPoint(824, 668)},
        // Wider than the screen: ends at a negative x.
        {QRect(0, 0, 100, 100), QSize(1100, 100), QPoint(-76, 0)},
    };
    for (const row& r : rows)
        EXPECT_EQ(centered_window_position(r.reference, r.window, screen), r.expected) << r.reference.x();
}

TEST(CenteredMessageBox, StaysInsideTheWorkArea)
{
    const QRect work(0, 0, 1000, 700);
    EXPECT_EQ(centered_box_position(QRect(100, 100, 400, 300), QSize(200, 100), work), QPoint(200, 200));
    // Centre (950, 670) minus (150, 60) gives (800, 610), limited to (1000 - 300, 700 - 120) =
    // (700, 580).
    EXPECT_EQ(centered_box_position(QRect(900, 650, 100, 40), QSize(300, 120), work), QPoint(700, 580));
    // A reference far off the top-left still yields a box at the work area's corner.
    EXPECT_EQ(centered_box_position(QRect(-500, -400, 100, 100), QSize(300, 120), work), QPoint(0, 0));
}

TEST_F(answerers, MessageBoxesCarryTheProgramCaption)
{
    message_box_request seen;
    set_message_box_answerer([&](const message_box_request& r) {
        seen = r;
        return mb::id_yes;
    });
    // An empty caption is replaced with the program's own name, and the style flags reach the
    // answerer unchanged.
    EXPECT_EQ(msgbox(nullptr, QStringLiteral("Really?"), QString(), mb::yes_no | mb::icon_question), mb::id_yes);
    EXPECT_EQ(seen.caption, QStringLiteral("Quenderlock"));
    EXPECT_EQ(seen.style, mb::yes_no | mb::icon_question);
    // The returned value is whatever the answerer gives, here id_yes for an ok-only box; a given
    // caption and icon resource are passed through.
    EXPECT_EQ(centered_msgbox(nullptr, QStringLiteral("x"), QStringLiteral("Own caption"), mb::ok, 128), mb::id_yes);
    EXPECT_EQ(seen.caption, QStringLiteral("Own caption"));
    EXPECT_EQ(seen.icon_resource, 128);
}

TEST_F(answerers, SaveDialogEmptiesThePathAndAddsTheDefaultExtension)
{
    dialog_request seen;
    set_dialog_answerer([&](const dialog_request& r, QStringList& chosen) {
        seen = r;
        chosen << QStringLiteral("/tmp/x/pass");
        return true;
    });
    QString path = QStringLiteral("initial.xml");
    // The chosen name has no extension, so ".txt" is appended; the path passed in becomes the
    // dialog's initial path.
    ASSERT_TRUE(browse_saveas_filename(nullptr, QString(), {{QStringLiteral("XML files"), QStringLiteral("*.xml")}}, 0,
                                       QStringLiteral(".txt"), path));
    EXPECT_EQ(seen.kind, dialog_kind::save_file);
    EXPECT_EQ(seen.initial, QStringLiteral("initial.xml"));
    EXPECT_EQ(path, QStringLiteral("/tmp/x/pass.txt"));

    set_dialog_answerer([](const dialog_request&, QStringList&) { return false; });
    path = QStringLiteral("initial.xml");
    // When the dialog is cancelled, the output path is emptied rather than left at its earlier
    // value.
    EXPECT_FALSE(browse_saveas_filename(nullptr, QString(), {}, 0, QStringLiteral(".txt"), path));
    EXPECT_TRUE(path.isEmpty());
}

TEST_F(answerers, OpenDialogAppendsWithoutEmptying)
{
    set_dialog_answerer([](const dialog_request& r, QStringList& chosen) {
        EXPECT_TRUE(r.multiple);
        chosen << QStringLiteral("/d/a.txt") << QStringLiteral("/d/b.txt");
        return true;
    });
    string_list list;
    append_to_list(list, QStringLiteral("/earlier"));
    // The final true asks for multiple selection; the picks are appended after "/earlier" instead
    // of replacing the list.
    ASSERT_TRUE(browse_open_filename(nullptr, QStringLiteral("Select a file"),
                                     {{QStringLiteral("All File Types"), QStringLiteral("*.*")}}, 0, list, true));
    EXPECT_EQ(to_qstringlist(list), (QStringList{"/earlier", "/d/a.txt", "/d/b.txt"}));
}

TEST_F(answerers, FolderDialogTakesOnlyFolders)
{
    QTemporaryDir dir;
    set_dialog_answerer([&](const dialog_request&, QStringList& chosen) {
        chosen << dir.path() + QStringLiteral("/");
        return true;
    });
    QString path;
    // The trailing slash of the chosen folder is removed from the result.
    ASSERT_TRUE(browse_folder_path(nullptr, path, QStringLiteral("Select output directory."), false, 0x50));
    EXPECT_EQ(path, dir.path());

    set_dialog_answerer([&](const dialog_request&, QStringList& chosen) {
        chosen << dir.path() + QStringLiteral("/missing");
        return true;
    });
    // A folder that does not exist is refused and the path keeps its earlier value.
    EXPECT_FALSE(browse_folder_path(nullptr, path, QString(), false, 0));
    EXPECT_EQ(path, dir.path());
}

TEST(FileFilters, AllFilesPatternMatchesEveryName)
{
    // "*.*" becomes "*" so names without a dot match too; the ';' separators become spaces, and
    // entries are joined by ";;".
    EXPECT_EQ(qt_name_filters({{QStringLiteral("All File Types"), QStringLiteral("*.*")},
                               {QStringLiteral("Texts"), QStringLiteral("*.txt;*.log")}}),
              QStringLiteral("All File Types (*);;Texts (*.txt *.log)"));
}

TEST(Clipboard, TextRoundTripAndClear)
{
    copy_text_to_clipboard(QStringLiteral("secret words"));
    EXPECT_EQ(get_text_from_clipboard(), QStringLiteral("secret words"));
    // The text stored on the clipboard ends at the embedded NUL.
    copy_text_to_clipboard(QStringLiteral("cut") + QChar(0) + QStringLiteral("here"));
    EXPECT_EQ(get_text_from_clipboard(), QStringLiteral("cut"));
    clear_clipboard();
    EXPECT_TRUE(get_text_from_clipboard().isEmpty());
}
