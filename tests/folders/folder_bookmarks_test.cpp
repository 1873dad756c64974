// The Folder Bookmarks dialog driven by its control numbers, the bookmark file it saves, and
// the main window's bookmark menu; "Run Now!" and a bookmark of the menu run real jobs.
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "folders_fixture.h"
#include "program/bookmarks_file.h"
#include "quenderlock/folder_bookmarks_dlg.h"
#include "quenderlock/folder_dialogs.h"
#include "quenderlock/main_window.h"
#include "quenderlock/options_window_hooks.h"
#include "quenderlock/select_password_dlg.h"
#include "varn32/ini.h"
#include "varn32ctrl/tree_ctrl_vn.h"
#include "varn32qt/message_boxes.h"

namespace {

using B = CFolderBookmarksDlg;

QStringList tree_texts(const B& d)
{
    QStringList texts;
    CTreeCtrlVN* tree = d.tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* bookmark = tree->topLevelItem(i);
        texts << bookmark->text(0);
        for (int c = 0; c < bookmark->childCount(); ++c)
            texts << QStringLiteral("  ") + bookmark->child(c)->text(0);
    }
    return texts;
}

void select(const B& d, QTreeWidgetItem* item)
{
    d.tree()->setCurrentItem(item);
    item->setSelected(true);
}

QString ini_value(const std::u16string& file, const char16_t* section, const char16_t* key)
{
    std::u16string value;
    get_ini(file, section, key, value);
    return to_qstring(value);
}

// The Select Password dialog of the job that comes next is answered with a password.
void answer_password(const QString& password)
{
    when_modal<CSelectPasswordDlg>([password](CSelectPasswordDlg* dialog) {
        dialog->control<QLineEdit>(CSelectPasswordDlg::IDC_PASSWORD)->setText(password);
        dialog->control<QLineEdit>(CSelectPasswordDlg::IDC_RETYPE)->setText(password);
        accept_dialog(dialog);
    });
}

// Whether the folder holds an encrypted file.
bool has_encrypted(const QString& folder)
{
    return !QDir(folder).entryList({QStringLiteral("*.drp")}, QDir::Files).isEmpty();
}

} // namespace

TEST(FolderBookmarks, AddsNamedBookmarksAndFoldersAndRefusesDuplicates)
{
    folders_state s;
    const QString work = s.make_folder(QStringLiteral("work"));
    const QString home = s.make_folder(QStringLiteral("home"));
    B d(program_bookmarks_host(nullptr));
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Quenderlock - Folder Bookmarks"));
    EXPECT_EQ(d.control<QAbstractButton>(B::IDC_RUN_NOW)->text(), QStringLiteral("Run &Now!"));

    message_box_log boxes;
    s.answer_folders({work});
    d.OnCommand(B::ID_ADD_FOLDER);
    EXPECT_TRUE(boxes.saw(QStringLiteral("Please add and select a bookmark first.")));

    d.control<QAbstractButton>(B::IDC_ADD_BOOKMARK)->click();
    d.control<QAbstractButton>(B::IDC_ADD_BOOKMARK)->click();
    d.add_bookmark();
    EXPECT_EQ(tree_texts(d), (QStringList{"New Bookmark", "New Bookmark (2)", "New Bookmark (3)"}));

    select(d, d.tree()->topLevelItem(0));
    d.add_folders({work, home});
    // The same folder, in other letter case, for the second bookmark is ignored with the reason.
    select(d, d.tree()->topLevelItem(1));
    d.add_folders({work.toUpper()});
    EXPECT_TRUE(boxes.saw(QStringLiteral("Ignored %1.\n\nFolder exists already (New Bookmark > %2).")
                              .arg(work.toUpper(), work)));
    EXPECT_EQ(tree_texts(d), (QStringList{"New Bookmark", "  " + work, "  " + home, "New Bookmark (2)",
                                          "New Bookmark (3)"}));

    // Renaming: "Work" to "work" is refused (the name itself counts), an empty name cancels.
    QTreeWidgetItem* first = d.tree()->topLevelItem(0);
    first->setText(0, QStringLiteral("Work"));
    EXPECT_EQ(to_qstring(s.g().bookmarks[0]->name), QStringLiteral("Work"));
    first->setText(0, QStringLiteral("work"));
    EXPECT_TRUE(boxes.saw(QStringLiteral("Bookmark with that name exists already.")));
    EXPECT_EQ(first->text(0), QStringLiteral("Work"));
    first->setText(0, QString());
    EXPECT_EQ(first->text(0), QStringLiteral("Work"));

    // A folder dragged onto another bookmark moves there.
    d.move_folder(first->child(1), d.tree()->topLevelItem(2));
    EXPECT_EQ(tree_texts(d), (QStringList{"Work", "  " + work, "New Bookmark (2)", "New Bookmark (3)", "  " + home}));
    ASSERT_EQ(s.g().bookmarks[2]->folders.size(), 1u);
    EXPECT_TRUE(s.g().bookmarks[0]->folders.size() == 1);
}

TEST(FolderBookmarks, LabelsAreEditedInPlaceAndTheirOwnNameIsRefused)
{
    folders_state s;
    const QString work = s.make_folder(QStringLiteral("work"));
    B d(program_bookmarks_host(nullptr));
    d.show();
    d.add_bookmark();
    d.add_folders({work});
    QTreeWidgetItem* bookmark = d.tree()->topLevelItem(0);
    bookmark->setExpanded(true);
    message_box_log boxes;
    const auto editor = [&d] { return d.tree()->viewport()->findChild<QLineEdit*>(); };
    const auto click_label = [&d](QTreeWidgetItem* item) {
        QTest::mouseClick(d.tree()->viewport(), Qt::LeftButton, {}, d.tree()->visualItemRect(item).center());
    };

    // A click on the selected bookmark's label opens its editor; a folder's label never does.
    select(d, bookmark->child(0));
    click_label(bookmark->child(0));
    QTest::qWait(2 * QApplication::doubleClickInterval());
    EXPECT_EQ(editor(), nullptr);
    select(d, bookmark);
    click_label(bookmark);
    ASSERT_TRUE(wait_until([&] { return editor() != nullptr; }));

    // Ending the edit with the name as it was is refused like any taken name.
    // (The view commits and closes the editor from its event loop.)
    editor()->setText(QStringLiteral("New Bookmark"));
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_TRUE(wait_until([&] { return editor() == nullptr; }));
    EXPECT_TRUE(boxes.saw(QStringLiteral("Bookmark with that name exists already.")));
    EXPECT_EQ(bookmark->text(0), QStringLiteral("New Bookmark"));

    // A new name goes through, in the tree and the bookmark list.
    d.rename_bookmark();
    ASSERT_TRUE(wait_until([&] { return editor() != nullptr; }));
    editor()->setText(QStringLiteral("Projects"));
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_TRUE(wait_until([&] { return editor() == nullptr; }));
    EXPECT_EQ(bookmark->text(0), QStringLiteral("Projects"));
    EXPECT_EQ(to_qstring(s.g().bookmarks[0]->name), QStringLiteral("Projects"));
}

TEST(FolderBookmarks, SavesTheFileRemovesAndClears)
{
    folders_state s;
    const std::u16string file = s.g().paths.bookmarks_file;
    {
        B d(program_bookmarks_host(nullptr));
        d.show();
        d.add_bookmark();
        d.tree()->topLevelItem(0)->setText(0, QStringLiteral("Photos"));
        d.add_folders({QStringLiteral("/data/photos/2023"), QStringLiteral("/data/photos/2024")});
        d.add_bookmark();   // no folders: an empty "Path"
        d.control<QAbstractButton>(B::IDC_CLOSE)->click();
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(ini_value(file, u"Header", u"FileVersion"), QStringLiteral("0.9"));
    EXPECT_EQ(ini_value(file, u"Bookmark 001", u"Name"), QStringLiteral("Photos"));
    EXPECT_EQ(ini_value(file, u"Bookmark 001", u"Path"), QStringLiteral("/data/photos/2023;/data/photos/2024"));
    EXPECT_EQ(ini_value(file, u"Bookmark 002", u"Name"), QStringLiteral("New Bookmark"));
    EXPECT_EQ(ini_value(file, u"Bookmark 002", u"Path"), QString());

    // Read back as at start-up, then removed piece by piece.
    ASSERT_TRUE(load_bookmarks(file, s.g().bookmarks).empty());
    B d(program_bookmarks_host(nullptr));
    d.show();
    ASSERT_EQ(d.tree()->topLevelItemCount(), 2);
    message_box_log boxes;
    boxes.answer = [](const auto&) { return mb::id_yes; };
    select(d, d.tree()->topLevelItem(0)->child(0));
    d.control<QAbstractButton>(B::IDC_REMOVE)->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("Remove selected item. Are you sure?")));
    EXPECT_EQ(s.g().bookmarks[0]->folders.size(), 1u);
    // "Run Now!" with a folder selected does nothing.
    select(d, d.tree()->topLevelItem(0)->child(0));
    d.control<QAbstractButton>(B::IDC_RUN_NOW)->click();
    EXPECT_TRUE(d.isVisible());
    d.control<QAbstractButton>(B::IDC_CLEAR_ALL)->click();
    EXPECT_TRUE(boxes.saw(QStringLiteral("Clear all bookmarks. Are you sure?")));
    EXPECT_TRUE(s.g().bookmarks.empty());
    // Saving an empty list deletes the file.
    d.control<QAbstractButton>(B::IDC_CLOSE)->click();
    EXPECT_FALSE(QFile::exists(to_qstring(file)));
}

// The dialog works on the list and file its caller gives and hands "Run Now!" to its caller:
// the program's own list, file and job stay untouched.
TEST(FolderBookmarks, WorksOnTheCallersListAndHandsRunNowBack)
{
    folders_state s;
    const QString file = s.make_folder(QStringLiteral("own")) + QStringLiteral("/marks.ini");
    bookmark_list list;
    std::vector<QStringList> runs;
    B d({list, to_u16(file), [&runs](const string_list& folders) { runs.push_back(to_qstringlist(folders)); }});
    d.show();
    d.add_bookmark();
    d.add_folders({QStringLiteral("/data/a"), QStringLiteral("/data/b")});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(to_qstringlist(list[0]->folders), (QStringList{"/data/a", "/data/b"}));
    select(d, d.tree()->topLevelItem(0));
    d.control<QAbstractButton>(B::IDC_RUN_NOW)->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(runs, (std::vector<QStringList>{{"/data/a", "/data/b"}}));
    EXPECT_EQ(ini_value(to_u16(file), u"Bookmark 001", u"Path"), QStringLiteral("/data/a;/data/b"));
    EXPECT_TRUE(s.g().bookmarks.empty());
    EXPECT_TRUE(s.g().dropped_items.empty());
    EXPECT_FALSE(QFile::exists(to_qstring(s.g().paths.bookmarks_file)));

    // A list given with bookmarks shows them; Escape leaves the changes in the caller's list.
    B again({list, to_u16(file), {}});
    again.show();
    ASSERT_EQ(again.tree()->topLevelItemCount(), 1);
    again.add_bookmark();
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(ini_value(to_u16(file), u"Bookmark 002", u"Name"), QString());
}

TEST(FolderBookmarks, RunNowProcessesEveryFolderOfTheBookmark)
{
    folders_state s;
    const QString first = s.make_folder(QStringLiteral("first"));
    const QString second = s.make_folder(QStringLiteral("second"));
    s.file(QStringLiteral("first/a.txt"), 3000);
    s.file(QStringLiteral("second/b.txt"), 5000);
    auto window = std::make_unique<main_window>();
    window->show();
    message_box_log boxes;   // "View log now?": No
    boxes.answer = [](const auto&) { return mb::id_no; };
    s.g().options.erase_originals = false;

    B d(program_bookmarks_host(window.get()), window.get());
    d.show();
    d.add_bookmark();
    d.add_folders({first, second});
    select(d, d.tree()->topLevelItem(0));
    answer_password(QStringLiteral("bookmark pw"));
    d.control<QAbstractButton>(B::IDC_RUN_NOW)->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(QFile::exists(to_qstring(s.g().paths.bookmarks_file)));
    ASSERT_TRUE(wait_until([&] {
        return has_encrypted(first) && has_encrypted(second) && !s.g().job.working();
    }));
}

// Opened from the Options window, "Run Now!" closes that window before its job starts.
TEST(FolderBookmarks, RunNowFromTheOptionsWindowClosesItAndRuns)
{
    folders_state s;
    const QString folder = s.make_folder(QStringLiteral("opts"));
    s.file(QStringLiteral("opts/d.txt"), 1000);
    auto bookmark = std::make_shared<quenderlock::_folder_bookmark>();
    bookmark->name = u"Opts";
    append_to_list(bookmark->folders, folder);
    s.g().bookmarks.push_back(bookmark);
    s.g().options.erase_originals = false;
    auto window = std::make_unique<main_window>();
    window->show();
    message_box_log boxes;   // "View log now?": No
    boxes.answer = [](const auto&) { return mb::id_no; };

    bool closed_by_hand = false;
    when_modal<COptionsWindowDlg>([&](COptionsWindowDlg* options) {
        when_modal<B>([&](B* d) {
            select(*d, d->tree()->topLevelItem(0));
            answer_password(QStringLiteral("pw"));
            d->control<QAbstractButton>(B::IDC_RUN_NOW)->click();
        });
        // Should the run leave it open, the test closes it rather than wait for ever.
        QTimer::singleShot(10000, options, [&closed_by_hand, options] {
            closed_by_hand = true;
            options->close();
        });
        // The utilities' buttons work once the window is expanded.
        QTest::mouseClick(options->control<QPushButton>(COptionsWindowDlg::IDC_EXPAND), Qt::LeftButton);
        options->control<QAbstractButton>(COptionsWindowDlg::IDC_BOOKMARKS)->click();
    });
    run_options_window(window.get());
    EXPECT_FALSE(closed_by_hand);
    EXPECT_FALSE(s.g().options_window_open);
    ASSERT_TRUE(wait_until([&] { return has_encrypted(folder) && !s.g().job.working(); }));
}

TEST(FolderBookmarks, ShiftRightClickShowsTheMenuOrTheDialog)
{
    folders_state s;
    const QString folder = s.make_folder(QStringLiteral("docs"));
    s.file(QStringLiteral("docs/c.txt"), 2000);
    auto window = std::make_unique<main_window>();
    window->show();
    const auto shift_right_click = [&window] {
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(60, 60), window->mapToGlobal(QPointF(60, 60)),
                          Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(window.get(), &right);
    };

    // Without bookmarks the dialog opens instead of the menu.
    bool dialog_opened = false;
    when_modal<B>([&](B* dialog) {
        dialog_opened = true;
        reject_dialog(dialog);
    });
    shift_right_click();
    EXPECT_TRUE(dialog_opened);

    for (const char* name : {"Empty", "Docs"}) {
        auto bookmark = std::make_shared<quenderlock::_folder_bookmark>();
        bookmark->name = to_u16(QString::fromLatin1(name));
        s.g().bookmarks.push_back(bookmark);
    }
    append_to_list(s.g().bookmarks[1]->folders, folder);
    QStringList items;
    QTimer::singleShot(0, [&items] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* item : menu->actions())
            items << (item->isSeparator() ? QStringLiteral("-") : item->text() + ":" + item->data().toString());
        for (QAction* item : menu->actions())
            if (item->text() == QStringLiteral("Docs"))
                item->trigger();
        menu->close();
    });
    message_box_log boxes;
    boxes.answer = [](const auto&) { return mb::id_no; };
    answer_password(QStringLiteral("pw"));
    shift_right_click();
    // The title, a separator, and only the bookmark with folders, numbered over all bookmarks.
    EXPECT_EQ(items, (QStringList{"Folder Bookmarks:0", "-", "Docs:25001"}));
    ASSERT_TRUE(wait_until([&] { return has_encrypted(folder) && !s.g().job.working(); }));
}

TEST(FolderBookmarks, Screenshot)
{
    folders_state s;
    B d(program_bookmarks_host(nullptr));
    d.show();
    d.add_bookmark();
    d.tree()->topLevelItem(0)->setText(0, QStringLiteral("Work"));
    d.add_folders({QStringLiteral("/home/ann/Documents/contracts"), QStringLiteral("/home/ann/Documents/invoices")});
    d.add_bookmark();
    d.tree()->topLevelItem(1)->setText(0, QStringLiteral("Photos"));
    d.add_folders({QStringLiteral("/home/ann/Pictures/2024")});
    d.tree()->ExpandAll();
    keep_screenshot(d, QStringLiteral("folder-bookmarks"));
}
