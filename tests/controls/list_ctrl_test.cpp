/*
 * Checks the list control's selection, deletion, sizing and heading helpers on five rows of name,
 * folder and size. Rows are read back by index, so results come in row order whatever order they
 * were selected in. Texts are compared without regard to case where the test says so, and helpers
 * that fill a string list first drop its old contents.
 */
#include <QHeaderView>
#include <gtest/gtest.h>

#include "varn32ctrl/list_ctrl_vn.h"
#include "varn32qt/qt_strings.h"

namespace {

// Rows: name | folder | size
struct list_fixture : ::testing::Test {
    CListCtrlVN list;

    void SetUp() override
    {
        list.SetStyleVN(true);
        list.InsertColumn(0, QStringLiteral("Name"), 60);
        list.InsertColumn(1, QStringLiteral("Folder"), 60);
        list.InsertColumn(2, QStringLiteral("Size"), 40);
        const char* rows[][3] = {
            {"report.txt", "/home/a/", "12 KB"},  {"Report.TXT", "/home/b/", "1 KB"},
            {"photo.jpg", "/home/a/", "2 MB"},    {"report.txt.drp", "/home/c/", "13 KB"},
            {"notes.md", "/srv/", "0 Bytes"},
        };
        for (int r = 0; r < 5; ++r) {
            list.InsertItem(r, QString::fromUtf8(rows[r][0]));
            list.SetItemText(r, 1, QString::fromUtf8(rows[r][1]));
            list.SetItemText(r, 2, QString::fromUtf8(rows[r][2]));
        }
    }

    QList<int> selected_rows() const
    {
        QList<int> rows;
        // Scans every row in ascending order, so the result does not depend on selection order.
        for (int r = 0; r < list.GetItemCount(); ++r)
            if (list.IsItemSelected(r))
                rows << r;
        return rows;
    }
};

} // namespace

TEST_F(list_fixture, ExactTextSelectsEveryMatchWithoutRegardToCase)
{
    // Both "report.txt" and "Report.TXT" match; "report.txt.drp" is not an exact match.
    list.SelectItemExactStr(QStringLiteral("REPORT.txt"), 0);
    EXPECT_EQ(selected_rows(), (QList<int>{0, 1}));
}

TEST_F(list_fixture, ContainingTextSelectsEveryRowThatHoldsIt)
{
    list.SelectAllItemsContaining(QStringLiteral("report"), 0);
    EXPECT_EQ(selected_rows(), (QList<int>{0, 3}));
    // The second call adds to the selection: 0 and 3 stay, 0 and 2 match the folder, giving {0, 2,
    // 3}.
    list.SelectAllItemsContaining(QStringLiteral("/home/a/"), 1);
    EXPECT_EQ(selected_rows(), (QList<int>{0, 2, 3}));
}

TEST_F(list_fixture, SelectionHelpers)
{
    list.SelectItem(4);
    list.SelectItem(2);
    EXPECT_EQ(selected_rows(), (QList<int>{2, 4}));
    // The complement of {2, 4} among five rows.
    list.InvertSelection();
    EXPECT_EQ(selected_rows(), (QList<int>{0, 1, 3}));
    list.setCurrentItem(list.topLevelItem(3), 0, QItemSelectionModel::NoUpdate);
    // Row 3 is the current row; once it is unselected, GetFocusedItem reports -1.
    list.UnselectItem(3);
    EXPECT_EQ(selected_rows(), (QList<int>{0, 1}));
    EXPECT_EQ(list.GetFocusedItem(), -1);
    list.SelectAllItems();
    EXPECT_EQ(list.GetSelectedCount(), 5);
    list.UnselectAllItems();
    EXPECT_EQ(list.GetSelectedCount(), 0);
}

TEST_F(list_fixture, SelectedTextsInRowOrder)
{
    list.SelectItem(3);
    list.SelectItem(0);
    string_list texts;
    append_to_list(texts, QStringLiteral("stale"));
    // The stale entry is gone, and column 2's texts come in row order even though row 3 was
    // selected first.
    list.GetAllSelectedItems(texts, 2);
    EXPECT_EQ(to_qstringlist(texts), (QStringList{"12 KB", "13 KB"}));
}

TEST_F(list_fixture, DeleteSelectedWithFolderInFront)
{
    list.SelectItem(0);
    list.SelectItem(3);
    list.SelectItem(4);
    string_list deleted;
    append_to_list(deleted, QStringLiteral("stale"));
    // With true, column 1 is put in front of the name, e.g. "/home/a/" + "report.txt"; the
    // remaining rows move up.
    list.DeleteAllSelectedItems(&deleted, 0, true);
    EXPECT_EQ(to_qstringlist(deleted), (QStringList{"/home/a/report.txt", "/home/c/report.txt.drp", "/srv/notes.md"}));
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("Report.TXT"));
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("photo.jpg"));

    list.SelectItem(1);
    // A null list is allowed when the deleted texts are not wanted.
    list.DeleteAllSelectedItems(nullptr, 0, false);
    EXPECT_EQ(list.GetItemCount(), 1);
    list.SelectItem(0);
    // With false only the names are given, and the list is emptied first.
    list.DeleteAllSelectedItems(&deleted, 0, false);
    EXPECT_EQ(to_qstringlist(deleted), QStringList{"Report.TXT"});
}

TEST_F(list_fixture, AutoSizeGivesEveryColumnAtLeastTheMinimum)
{
    list.show();
    // -1 sizes every column.
    list.AutoSizeColumn(-1, 80);
    for (int c = 0; c < list.GetColumnCount(); ++c)
        EXPECT_GE(list.GetColumnWidth(c), 80) << c;
    // A column wider in content than the minimum gets its content width.
    list.SetItemText(0, 1, QStringLiteral("/a/rather/long/folder/name/that/needs/room/"));
    list.AutoSizeColumn(1, 10);
    EXPECT_GE(list.GetColumnWidth(1), list.fontMetrics().horizontalAdvance(QStringLiteral("/a/rather/long/folder/name/that/needs/room/")));
    // Narrow contents: the heading's width counts.
    list.AutoSizeColumn(2, 0);
    // With narrow contents the heading's own size hint sets the lower bound.
    EXPECT_GE(list.GetColumnWidth(2), list.header()->sectionSizeHint(2));
}

TEST_F(list_fixture, InsertingAColumnMovesTheTextsRight)
{
    // Inserting at 0 moves the existing texts one column right and leaves the new column empty.
    list.InsertColumn(0, QStringLiteral("#"), 20);
    EXPECT_EQ(list.GetColumnCount(), 4);
    EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("Name"));
    EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("report.txt"));
    EXPECT_EQ(list.GetItemText(0, 0), QString());
}

TEST_F(list_fixture, HeadingsTooWideForTheirColumnEndInAnEllipsisAndShowWholeWhenThereIsRoom)
{
    const QString whole = QStringLiteral("On Restart/Shutdown");
    list.InsertColumn(3, whole, 30);
    list.headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    // 30 pixels cannot hold the heading, so it is cut at its end even when aligned right, and the
    // whole text goes to the tooltip.
    const QString shown = list.headerItem()->text(3);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << "cut at the end, never at the start";
    EXPECT_EQ(list.headerItem()->toolTip(3), whole);

    // Room again: the heading is whole and needs no tooltip; sizing to fit counts it whole.
    list.setColumnWidth(3, 400);
    EXPECT_EQ(list.headerItem()->text(3), whole);
    EXPECT_TRUE(list.headerItem()->toolTip(3).isEmpty());
    list.setColumnWidth(3, 30);
    // AutoSizeColumn measures the whole heading, not the cut text that was shown.
    list.AutoSizeColumn(3, 0);
    EXPECT_EQ(list.headerItem()->text(3), whole);
}
