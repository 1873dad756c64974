/*
 * A flat, multi-column list built on QTreeWidget, where top-level items are the rows and are
 * addressed by index. Each column keeps its whole heading in headings_ and an optional short form
 * in short_headings_, both parallel to the columns. FitHeadings chooses what the header shows
 * whenever a section is resized or a column is added, with the whole heading as a tooltip when it
 * is cut. Selection helpers work row by row, and most hand the focus back to the list. SetStyleVN
 * adds the grid lines that drawRow paints and an icon size taken from the system image list.
 */
#include "varn32ctrl/list_ctrl_vn.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QPainter>

#include "varn32/strings.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/system_imagelist.h"

CListCtrlVN::CListCtrlVN(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Starts with no columns; InsertColumn adds them and keeps headings_ in step.
    setColumnCount(0);
    // Widths stay as set; the last column is not stretched to fill the view.
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    // Every section resize, including those made by setColumnWidth, refits the headings.
    connect(header(), &QHeaderView::sectionResized, this, [this] { FitHeadings(); });
}

void CListCtrlVN::SetStyleVN(bool with_icons)
{
    setFrameShape(QFrame::StyledPanel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // The selection keeps its colour when the list loses the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    grid_lines_ = true;
    if (with_icons) {
        // The icon size comes from the system image list, which is kept in image_list_.
        image_list_ = get_system_imagelist(true);
        setIconSize(image_list_->icon_size());
    }
    viewport()->update();
}

int CListCtrlVN::InsertColumn(int column, const QString& heading, int width)
{
    const int count = columnCount();
    // Positions are clamped: a negative value inserts first and one past the end appends. The
    // clamped position is returned.
    column = qBound(0, column, count);
    headings_.insert(column, heading);
    short_headings_.insert(column, QString());
    setColumnCount(count + 1);
    // Row texts move one column to the right of the new one.
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        // Texts are copied from the end backwards: inserting at 1 among three columns copies 2 to
        // 3, then 1 to 2, then blanks 1.
        for (int i = count; i > column; --i)
            item->setText(i, item->text(i - 1));
        item->setText(column, QString());
    }
    setHeaderLabels(headings_);
    // A negative width keeps the default width.
    if (width >= 0)
        setColumnWidth(column, width);
    FitHeadings();
    return column;
}

int CListCtrlVN::InsertItem(int row, const QString& text, const QIcon& icon)
{
    // Clamped like columns; the text goes in column 0.
    row = qBound(0, row, topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    if (!icon.isNull())
        item->setIcon(0, icon);
    insertTopLevelItem(row, item);
    return row;
}

bool CListCtrlVN::SetItemText(int row, int column, const QString& text)
{
    QTreeWidgetItem* item = topLevelItem(row);
    // Unlike GetItemText, this requires the column to exist.
    if (!item || column < 0 || column >= columnCount())
        return false;
    item->setText(column, text);
    return true;
}

QString CListCtrlVN::GetItemText(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    // A missing row gives an empty string.
    return item ? item->text(column) : QString();
}

bool CListCtrlVN::DeleteItem(int row)
{
    // A bad row makes takeTopLevelItem return null, so the result is false, and deleting null does
    // nothing.
    QTreeWidgetItem* item = takeTopLevelItem(row);
    delete item;
    return item != nullptr;
}

bool CListCtrlVN::IsItemSelected(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->isSelected();
}

int CListCtrlVN::GetSelectedCount() const
{
    int count = 0;
    // Walks every row, so the cost grows with the row count.
    for (int row = 0; row < topLevelItemCount(); ++row)
        count += topLevelItem(row)->isSelected() ? 1 : 0;
    return count;
}

int CListCtrlVN::GetFocusedItem() const
{
    const QModelIndex current = currentIndex();
    // -1 when no row is current.
    return current.isValid() ? current.row() : -1;
}

void CListCtrlVN::set_selected(int row, bool selected)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setSelected(selected);
}

void CListCtrlVN::SelectItem(int row)
{
    set_selected(row, true);
    setFocus();
}

void CListCtrlVN::UnselectItem(int row)
{
    set_selected(row, false);
    if (GetFocusedItem() == row)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    setFocus();
}

void CListCtrlVN::SelectAllItems()
{
    for (int row = 0; row < topLevelItemCount(); ++row)
        set_selected(row, true);
    setFocus();
}

void CListCtrlVN::UnselectAllItems()
{
    for (int row = 0; row < topLevelItemCount(); ++row)
        set_selected(row, false);
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    setFocus();
}

void CListCtrlVN::InvertSelection()
{
    for (int row = 0; row < topLevelItemCount(); ++row)
        set_selected(row, !topLevelItem(row)->isSelected());
    setFocus();
}

void CListCtrlVN::SelectItemExactStr(const QString& text, int column)
{
    // Case is ignored through equals_no_case on UTF-16 copies; rows selected earlier stay
    // selected.
    const std::u16string wanted = to_u16(text);
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (equals_no_case(to_u16(topLevelItem(row)->text(column)), wanted))
            set_selected(row, true);
    setFocus();
}

void CListCtrlVN::SelectAllItemsContaining(const QString& text, int column)
{
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (topLevelItem(row)->text(column).contains(text))
            set_selected(row, true);
    setFocus();
}

void CListCtrlVN::GetAllSelectedItems(string_list& list, int column) const
{
    // The list is cleared first, so it holds only this call's rows.
    list.clear();
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (topLevelItem(row)->isSelected())
            append_to_list(list, topLevelItem(row)->text(column));
}

void CListCtrlVN::DeleteAllSelectedItems(string_list* list, int column, bool prefix)
{
    if (list)
        list->clear();
    // The row index moves forward only past unselected rows, because removing a row shifts the
    // next one into the same index.
    for (int row = 0; row < topLevelItemCount();) {
        QTreeWidgetItem* item = topLevelItem(row);
        if (!item->isSelected()) {
            ++row;
            continue;
        }
        if (list)
            append_to_list(*list, prefix ? item->text(1) + item->text(column) : item->text(column));
        delete takeTopLevelItem(row);
    }
    viewport()->update();
}

void CListCtrlVN::AutoSizeColumn(int column, int min_width)
{
    const int first = column < 0 ? 0 : column;
    // A negative column sizes every column.
    const int last = column < 0 ? columnCount() - 1 : column;
    for (int c = first; c <= last && c < columnCount(); ++c) {
        const int content = sizeHintForColumn(c);
        // The whole heading, not the part that fits now.
        QTreeWidgetItem* head = headerItem();
        const QString shown = head->text(c);
        // The whole heading is put in only while it is measured, and the shown text is restored
        // after.
        if (c < headings_.size())
            head->setText(c, headings_[c]);
        const int heading = header()->sectionSizeHint(c);
        head->setText(c, shown);
        // Takes the widest of content, whole heading and min_width: content 80, heading 120 and
        // minimum 50 give 120.
        setColumnWidth(c, qMax(qMax(content, heading), min_width));
    }
    FitHeadings();
}

int CListCtrlVN::heading_width(int column, const QString& text) const
{
    // Measured as the header measures its sections.
    QStyleOptionHeader option;
    option.initFrom(header());
    option.text = text;
    option.icon = headerItem()->icon(column);
    option.fontMetrics = QFontMetrics(header()->font());
    // The width includes the style's padding and any icon in the heading, not only the text.
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header()).width();
}

void CListCtrlVN::SetShortHeading(int column, const QString& short_heading)
{
    if (column < 0 || column >= headings_.size())
        return;
    short_headings_[column] = short_heading;
    FitHeadings();
}

int CListCtrlVN::ShortHeadingWidth(int column) const
{
    if (column < 0 || column >= headings_.size())
        return 0;
    // Falls back to the whole heading when no short form is set.
    const QString& shortest = short_headings_[column].isEmpty() ? headings_[column] : short_headings_[column];
    return heading_width(column, shortest);
}

void CListCtrlVN::FitHeadings()
{
    QTreeWidgetItem* head = headerItem();
    const QFontMetrics metrics(header()->font());
    for (int c = 0; c < headings_.size() && c < columnCount(); ++c) {
        const QString& whole = headings_[c];
        const int size = header()->sectionSize(c);
        // The whole heading where it fits, else its short form where it has one, else cut.
        QString fitting = whole;
        // The short form is used only when the whole heading does not fit in the section.
        if (!short_headings_[c].isEmpty() && heading_width(c, whole) > size)
            fitting = short_headings_[c];
        const int needed = heading_width(c, fitting);
        // The room left for text alone is the section width minus padding and icon, that is,
        // needed minus the text's own advance. Section 80, needed 100 and text 86 leave 80 - 14 =
        // 66 px to elide into.
        const int text_room = size - (needed - metrics.horizontalAdvance(fitting));
        const QString shown = needed <= size ? fitting : metrics.elidedText(fitting, Qt::ElideRight, qMax(text_room, 0));
        if (head->text(c) != shown)
            head->setText(c, shown);
        // The tooltip shows the whole heading only when the header shows something else.
        head->setToolTip(c, shown == whole ? QString() : whole);
    }
}

void CListCtrlVN::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeWidget::drawRow(painter, option, index);
    if (!grid_lines_)
        return;
    painter->save();
    painter->setPen(palette().color(QPalette::Midlight));
    const QRect r = option.rect;
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    // Column edges start at the header's scroll offset, so the lines follow horizontal scrolling;
    // each is drawn one pixel left of the next column's start.
    int x = -header()->offset();
    for (int c = 0; c < columnCount(); ++c) {
        x += columnWidth(c);
        painter->drawLine(x - 1, r.top(), x - 1, r.bottom());
    }
    painter->restore();
}
