/*
 * Tests three tree widgets. CTreeCtrlVN finds the first top-level item whose own text, or one of
 * whose children's text, matches while ignoring case, then makes it current, selected and
 * expanded. CTreeCtrlFolderVN turns an absolute path into one item per component under a single
 * "/" root, reusing existing items, and reports the current item's path back.
 * CTreeComboboxFolderVN shows such a tree in its popup; a click there updates the combo's text,
 * emits folder_selected and sends its owner a command_event carrying the combo's numeric object
 * name.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "varn32ctrl/command.h"
#include "varn32ctrl/tree_combobox_folder_vn.h"
#include "varn32ctrl/tree_ctrl_vn.h"

namespace {

// The children are created under the new item, and the tree owns the top-level item along with
// everything below it.
QTreeWidgetItem* add(CTreeCtrlVN& tree, const QString& text, const QStringList& children)
{
    auto* item = new QTreeWidgetItem(&tree, {text});
    for (const QString& child : children)
        new QTreeWidgetItem(item, {child});
    return item;
}

// A window that keeps the commands it receives.
class command_recorder : public QWidget {
public:
    QList<int> commands;
    // Command events are recorded and accepted by returning true; any other event goes to QWidget.
    bool event(QEvent* e) override
    {
        if (e->type() == command_event::type_id) {
            commands << static_cast<command_event*>(e)->command();
            return true;
        }
        return QWidget::event(e);
    }
};

} // namespace

TEST(TreeCtrl, SelectsTheFirstParentByTextOrByChild)
{
    CTreeCtrlVN tree;
    add(tree, QStringLiteral("Work"), {QStringLiteral("/srv/a"), QStringLiteral("/srv/b")});
    auto* photos = add(tree, QStringLiteral("Photos"), {QStringLiteral("/home/p")});
    auto* second = add(tree, QStringLiteral("photos"), {QStringLiteral("/srv/b")});
    tree.show();

    // "PHOTOS" matches both "Photos" and "photos" regardless of case, and the earlier top-level
    // item wins.
    ASSERT_TRUE(tree.SelectParentWithExactStr(QStringLiteral("PHOTOS")));
    EXPECT_EQ(tree.currentItem(), photos);
    EXPECT_TRUE(photos->isSelected());
    EXPECT_TRUE(photos->isExpanded());

    // Both Work and the second photos item have the child "/srv/b"; Work comes first, so it is
    // chosen.
    ASSERT_TRUE(tree.SelectParentWithExactChildStr(QStringLiteral("/SRV/B")));
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
    EXPECT_FALSE(tree.SelectParentWithExactStr(QStringLiteral("Music")));
    EXPECT_FALSE(tree.SelectParentWithExactChildStr(QStringLiteral("/nowhere")));

    tree.ExpandAll();
    EXPECT_TRUE(second->isExpanded());
    tree.CollapseAll();
    EXPECT_FALSE(photos->isExpanded());
}

TEST(FolderTree, AddsMissingComponentsAndSelectsTheLast)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out/sub")));
    CTreeCtrlFolderVN tree;
    // The temporary directory's path is absolute, so it is split into components from the root;
    // the returned item is the last component, which also becomes current.
    QTreeWidgetItem* item = tree.add_path(dir.path() + QStringLiteral("/out/sub"));
    ASSERT_TRUE(item);
    EXPECT_EQ(tree.get_selected_path(), dir.path() + QStringLiteral("/out/sub"));
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("/"));
    // Adding a path again finds its items instead of repeating them.
    tree.add_path(dir.path() + QStringLiteral("/out"));
    EXPECT_EQ(tree.get_selected_path(), dir.path() + QStringLiteral("/out"));
    EXPECT_EQ(tree.currentItem()->childCount(), 1);
    // A relative path has no root to start from and is refused with nullptr.
    EXPECT_EQ(tree.add_path(QStringLiteral("relative/path")), nullptr);
    // free_memory empties the tree, after which no path is selected.
    tree.free_memory();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_TRUE(tree.get_selected_path().isEmpty());
}

TEST(FolderCombo, ShowsTheChosenFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("b")));
    command_recorder owner;
    auto* combo_ptr = new CTreeComboboxFolderVN(&owner);
    CTreeComboboxFolderVN& combo = *combo_ptr;
    combo.setObjectName(QStringLiteral("1005"));
    combo.resize(200, 24);
    // After init with these arguments, the popup is 100 pixels high.
    combo.init(360, 0, &owner);
    EXPECT_EQ(combo.dropdown_height(), 100);
    combo.add_path(dir.path() + QStringLiteral("/a"));
    EXPECT_EQ(combo.currentText(), dir.path() + QStringLiteral("/a"));
    EXPECT_EQ(combo.get_selected_path(), dir.path() + QStringLiteral("/a"));

    QString notified;
    QObject::connect(&combo, &CTreeComboboxFolderVN::folder_selected, [&](const QString& p) { notified = p; });
    owner.show();
    combo.showPopup();
    // The parent was opened by add_path, so its other folder is there to pick.
    QTreeWidgetItem* parent = combo.tree()->currentItem()->parent();
    QTreeWidgetItem* other = nullptr;
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == QLatin1String("b"))
            other = parent->child(i);
    ASSERT_TRUE(other);
    // Emitting the tree's itemClicked stands in for a mouse click in the popup. The combo answers
    // with the signal, a command with id 1005 to its owner, and the new text.
    emit combo.tree()->itemClicked(other, 0);
    EXPECT_EQ(notified, dir.path() + QStringLiteral("/b"));
    EXPECT_EQ(owner.commands, QList<int>{1005});
    EXPECT_EQ(combo.currentText(), dir.path() + QStringLiteral("/b"));
}
