#pragma once

#include <QString>
#include <QTreeWidget>

#include "varn32ctrl/export.h"

// A tree view with helpers that work on its top-level items.
class VARN32CTRL_API CTreeCtrlVN : public QTreeWidget {
    Q_OBJECT
public:
    explicit CTreeCtrlVN(QWidget* parent = nullptr);

    void ExpandAll();
    void CollapseAll();
    // The first top-level item whose text equals text (without regard to case) is focused,
    // selected, expanded and scrolled into view; false when there is none.
    bool SelectParentWithExactStr(const QString& text);
    // The same for the first top-level item with a child of that text.
    bool SelectParentWithExactChildStr(const QString& text);

protected:
    void select_parent(QTreeWidgetItem* item);
};
