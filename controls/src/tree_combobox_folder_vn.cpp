/*
 * Provides a folder tree that reads sub-folders only when an item is expanded, and a combo box
 * that shows the chosen folder and drops the tree down in a popup frame. Each item keeps its full
 * path and a flag marking whether its folder was read. add_path builds the chain of items from "/"
 * down to a path, creating items as needed, and selects it. A click or activation in the tree
 * selects the folder, hides the popup, emits folder_selected and may send a command to a
 * notification window.
 */
#include "varn32ctrl/tree_combobox_folder_vn.h"

#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "varn32ctrl/command.h"
#include "varn32qt/system_imagelist.h"

namespace {

constexpr int path_role = Qt::UserRole;
// This flag stops list_children from reading a folder twice.
constexpr int listed_role = Qt::UserRole + 1;

} // namespace

CTreeCtrlFolderVN::CTreeCtrlFolderVN(QWidget* parent)
    : CTreeCtrlVN(parent)
{
    setIconSize(get_system_imagelist(true)->icon_size());
    setSortingEnabled(false);
    // A folder's sub-folders are read when it is opened.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { list_children(item); });
}

QString CTreeCtrlFolderVN::item_path(const QTreeWidgetItem* item)
{
    return item ? item->data(0, path_role).toString() : QString();
}

QString CTreeCtrlFolderVN::get_selected_path() const
{
    return item_path(currentItem());
}

void CTreeCtrlFolderVN::free_memory()
{
    clear();
}

QTreeWidgetItem* CTreeCtrlFolderVN::child_named(QTreeWidgetItem* parent, const QString& name) const
{
    const int count = parent ? parent->childCount() : topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : topLevelItem(i);
        // Matching uses the item's displayed name, which is the path component.
        if (item->text(0) == name)
            return item;
    }
    return nullptr;
}

QTreeWidgetItem* CTreeCtrlFolderVN::add_folder(QTreeWidgetItem* parent, const QString& name, const QString& path)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, name);
    item->setData(0, path_role, path);
    item->setIcon(0, get_system_imagelist(true)->icon_for(path));
    // Offer to open every folder until its sub-folders have been read.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // Kept in name order among its brothers.
    const int count = parent ? parent->childCount() : topLevelItemCount();
    int at = 0;
    while (at < count && (parent ? parent->child(at) : topLevelItem(at))->text(0).compare(name) < 0)
        ++at;
    if (parent)
        parent->insertChild(at, item);
    else
        insertTopLevelItem(at, item);
    return item;
}

QTreeWidgetItem* CTreeCtrlFolderVN::add_path(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    // cleanPath turns "/home//u/../docs" into "/home/docs". A relative path adds nothing and
    // returns null.
    if (!QDir::isAbsolutePath(clean))
        return nullptr;
    QTreeWidgetItem* item = child_named(nullptr, QStringLiteral("/"));
    if (!item)
        item = add_folder(nullptr, QStringLiteral("/"), QStringLiteral("/"));
    QString so_far;
    for (const QString& part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        so_far += QLatin1Char('/') + part;
        QTreeWidgetItem* next = child_named(item, part);
        if (!next)
            next = add_folder(item, part, so_far);
        // Expanding each ancestor reads its other sub-folders through list_children. child_named
        // there skips the item already added on the way.
        item->setExpanded(true);
        item = next;
    }
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
    return item;
}

void CTreeCtrlFolderVN::list_children(QTreeWidgetItem* item)
{
    // Collapsing and expanding again does not re-read the folder, so folders created later are not
    // shown.
    if (item->data(0, listed_role).toBool())
        return;
    item->setData(0, listed_role, true);
    const QString path = item_path(item);
    const QStringList names = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names)
        if (!child_named(item, name))
            add_folder(item, name, path == QLatin1String("/") ? QLatin1Char('/') + name : path + QLatin1Char('/') + name);
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

CTreeComboboxFolderVN::CTreeComboboxFolderVN(QWidget* parent)
    : QComboBox(parent)
{
}

void CTreeComboboxFolderVN::init(int dropdown_width, int dropdown_height, QWidget* notify)
{
    dropdown_width_ = dropdown_width;
    // A height of 0 or less falls back to 100. A width of 0 means the combo box's own width,
    // applied in showPopup.
    dropdown_height_ = dropdown_height > 0 ? dropdown_height : 100;
    // The popup and tree are built once. Later calls only change the sizes and the notify window.
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(1, 1, 1, 1);
        tree_ = new CTreeCtrlFolderVN(popup_);
        layout->addWidget(tree_);
        connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { choose(item); });
        connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { choose(item); });
    }
    notify_ = notify;
}

void CTreeComboboxFolderVN::add_path(const QString& path)
{
    if (!tree_)
        init(0, 0, nullptr);
    tree_->add_path(path);
    show_selected();
}

QString CTreeComboboxFolderVN::get_selected_path() const
{
    return tree_ ? tree_->get_selected_path() : QString();
}

void CTreeComboboxFolderVN::show_selected()
{
    // The combo box only ever holds the one current path.
    clear();
    const QString path = get_selected_path();
    if (!path.isEmpty())
        addItem(get_system_imagelist(true)->icon_for(path), path);
}

void CTreeComboboxFolderVN::choose(QTreeWidgetItem* item)
{
    if (!item)
        return;
    tree_->setCurrentItem(item);
    show_selected();
    hidePopup();
    emit folder_selected(get_selected_path());
    // The notification window hears of the choice as a command carrying the combo box's number.
    if (notify_)
        send_command(notify_, objectName().toInt());
}

void CTreeComboboxFolderVN::showPopup()
{
    if (!popup_)
        init(0, 0, nullptr);
    const int width = dropdown_width_ > 0 ? dropdown_width_ : this->width();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect work = screen->availableGeometry();
        // If the popup would pass the bottom of the work area, it opens above the combo box
        // instead.
        if (at.y() + dropdown_height_ > work.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - dropdown_height_);
        // The left edge is clamped so the popup's right side stays on screen but never left of the
        // work area. For example, with a work area from 0 to 1919 and a width of 300, an x of 1800
        // becomes 1619.
        at.setX(qBound(work.left(), at.x(), qMax(work.left(), work.right() - width)));
    }
    popup_->setGeometry(QRect(at, QSize(width, dropdown_height_)));
    // QComboBox::showPopup is not called, so only the tree frame appears, never the standard list.
    popup_->show();
    tree_->setFocus();
}

void CTreeComboboxFolderVN::hidePopup()
{
    if (popup_)
        popup_->hide();
    QComboBox::hidePopup();
}
