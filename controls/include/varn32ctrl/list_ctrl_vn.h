#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include "varn32/string_list.h"
#include "varn32ctrl/export.h"

class system_imagelist;

// A report list (rows of texts under column headings) with helpers for selecting, collecting
// and deleting rows by their texts. Rows and columns count from 0.
class VARN32CTRL_API CListCtrlVN : public QTreeWidget {
    Q_OBJECT
public:
    explicit CListCtrlVN(QWidget* parent = nullptr);

    // Report look: a border, the selection shown also without focus, whole-row selection and
    // grid lines; with icons also the desktop's small file icons (shared, never owned here).
    void SetStyleVN(bool with_icons);
    system_imagelist* image_list() const { return image_list_; }

    // Building the list.
    int InsertColumn(int column, const QString& heading, int width = 100);
    int InsertItem(int row, const QString& text, const QIcon& icon = QIcon());
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    int GetItemCount() const { return topLevelItemCount(); }
    int GetColumnCount() const { return columnCount(); }
    int GetColumnWidth(int column) const { return columnWidth(column); }
    bool DeleteItem(int row);
    void DeleteAllItems() { clear(); }
    bool IsItemSelected(int row) const;
    int GetSelectedCount() const;
    // The row that has the focus, or -1.
    int GetFocusedItem() const;

    // Selection; each gives the list the keyboard focus. Unselecting also drops the focus.
    void SelectItem(int row);
    void UnselectItem(int row);
    void SelectAllItems();
    void UnselectAllItems();
    void InvertSelection();
    // Selects every row whose text in the column equals text, without regard to case.
    void SelectItemExactStr(const QString& text, int column);
    // Selects every row whose text in the column contains text.
    void SelectAllItemsContaining(const QString& text, int column);
    // Empties list, then appends the column's text of every selected row, in row order.
    void GetAllSelectedItems(string_list& list, int column) const;
    // With a list: empties it and appends the column's text of every selected row, with the
    // text of column 1 in front when prefix is set. Then deletes the selected rows.
    void DeleteAllSelectedItems(string_list* list, int column, bool prefix);
    // Each column (-1: all) gets the wider of its contents and its heading, at least min_width.
    void AutoSizeColumn(int column, int min_width);
    // Shows each heading whole where its column has room, else cut at its end with "..." and
    // whole in its tooltip (a right-aligned heading would otherwise lose its first letters).
    // Runs by itself when a column is inserted or resized; call it after changing a heading's
    // icon.
    void FitHeadings();
    // A short form of a column's heading, shown instead of a cut one where the whole heading
    // has no room (the whole one stays in the tooltip). Set after the column is inserted.
    void SetShortHeading(int column, const QString& short_heading);
    // The width a column needs to show its short heading (or its whole one) uncut.
    int ShortHeadingWidth(int column) const;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void set_selected(int row, bool selected);

    system_imagelist* image_list_ = nullptr;
    bool grid_lines_ = false;
    QStringList headings_; // whole, as inserted
    QStringList short_headings_; // one per heading, empty where a column has none
    int heading_width(int column, const QString& text) const;
};
