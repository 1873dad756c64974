/*
 * Gives a one-column tree with a hidden header and single selection, plus helpers that open or
 * close every top-level item and that find a top-level item by case-insensitive text. The two
 * Select methods look either at the top-level items' own text or at their direct children's text.
 * Either way they hand the top-level item to select_parent, which focuses, selects, expands and
 * scrolls to it, and they return false when nothing matches.
 */
#include "varn32ctrl/tree_ctrl_vn.h"

#include "varn32/strings.h"
#include "varn32qt/qt_strings.h"

namespace {

bool same_text(const QString& a, const QString& b)
{
    // Both strings go through to_u16 so that equals_no_case can compare them without regard to
    // case; "Alpha" matches "ALPHA".
    return equals_no_case(to_u16(a), to_u16(b));
}

} // namespace

CTreeCtrlVN::CTreeCtrlVN(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CTreeCtrlVN::ExpandAll()
{
    // Only top-level items change; a nested item keeps its own expanded state.
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setExpanded(true);
}

void CTreeCtrlVN::CollapseAll()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setExpanded(false);
}

void CTreeCtrlVN::select_parent(QTreeWidgetItem* item)
{
    // Focus comes first so that the selection shows as the active one. Expanding then reveals the
    // item's children before scrollToItem brings the item into view.
    setFocus();
    setCurrentItem(item);
    item->setSelected(true);
    item->setExpanded(true);
    scrollToItem(item);
}

bool CTreeCtrlVN::SelectParentWithExactStr(const QString& text)
{
    // The first top-level match in order wins, and later duplicates are never reached.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (same_text(topLevelItem(i)->text(0), text)) {
            select_parent(topLevelItem(i));
            return true;
        }
    }
    return false;
}

bool CTreeCtrlVN::SelectParentWithExactChildStr(const QString& text)
{
    // Only direct children are searched, not grandchildren. A match selects the child's top-level
    // parent, not the child.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* parent = topLevelItem(i);
        for (int c = 0; c < parent->childCount(); ++c) {
            if (same_text(parent->child(c)->text(0), text)) {
                select_parent(parent);
                return true;
            }
        }
    }
    return false;
}
