/*
 * Lets the user edit the host's bookmark list as a two-level tree in which top-level items are
 * bookmarks and their children are folder paths. Each action changes a tree item and the matching
 * entry of host_.bookmarks together. Entries are found by the item's text, compared without case,
 * so the tree text is what links the two. The building_ flag marks changes the dialog makes
 * itself, so on_item_changed treats only user edits as renames. Folders arrive from the browse
 * dialog or dropped URLs, and can be moved between bookmarks by a mouse drag handled in the tree's
 * viewport filter.
 */
#include "quenderlock/folder_bookmarks_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTreeWidgetItem>
#include <QUrl>
#include <functional>
#include <memory>

#include "program/bookmarks_file.h"
#include "program/data_messages.h"
#include "varn32ctrl/menu_helpers.h"
#include "varn32ctrl/tree_ctrl_vn.h"
#include "varn32qt/file_dialogs.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/resources.h"
#include "varn32qt/system_imagelist.h"

namespace {

// The base name for new bookmarks, the upper bound of its numbering, and the drag image's offset
// in pixels above the cursor.
const QString new_bookmark_name = QStringLiteral("New Bookmark");
constexpr int largest_name_number = 9999;
constexpr int drag_hot_spot_above = 15;

// Ends a label edit. A label left exactly as it was changes nothing in the tree, so the model
// would never hear of it; the name check must see it all the same (a bookmark's own name counts
// as taken), so such an edit goes to unchanged instead of the model.
class label_delegate : public QStyledItemDelegate {
public:
    label_delegate(QObject* parent, std::function<void()> unchanged)
        : QStyledItemDelegate(parent), unchanged_(std::move(unchanged))
    {
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const auto* line = qobject_cast<const QLineEdit*>(editor);
        // Empty text still goes to the model, where on_item_changed restores the old name.
        // Retyping a bookmark's exact name, such as "Work" as "Work", calls unchanged_ and shows
        // the name-taken warning.
        if (line && !line->text().isEmpty() && line->text() == index.data(Qt::DisplayRole).toString()) {
            unchanged_();
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    std::function<void()> unchanged_;
};

void say_name_taken(QWidget* parent)
{
    msgbox(parent, QStringLiteral("Bookmark with that name exists already."), QString(), mb::ok | mb::icon_warning);
}

// Takes the first folder entry equal to path out of bookmark.
void remove_folder(quenderlock::_folder_bookmark& bookmark, const QString& path)
{
    // Only the first case-insensitive match is removed. If nothing matches, the bookmark is left
    // as it was.
    for (auto it = bookmark.folders.begin(); it != bookmark.folders.end(); ++it)
        if (to_qstring(**it).compare(path, Qt::CaseInsensitive) == 0) {
            bookmark.folders.erase(it);
            return;
        }
}

// Top-level items, which have no parent, are bookmarks. A null item counts as not a bookmark.
bool is_bookmark_item(const QTreeWidgetItem* item)
{
    return item && !item->parent();
}

} // namespace

CFolderBookmarksDlg::CFolderBookmarksDlg(folder_bookmarks_host host, QWidget* parent)
    : CDialogVN(IDD, parent), host_(std::move(host))
{
    set_resizable(true);
    setAcceptDrops(true);
    build_template();
}

CFolderBookmarksDlg::~CFolderBookmarksDlg()
{
    // The drag image has no parent widget, so a drag still open at destruction leaves it for this
    // delete. The QPointer is null once end_drag has deleted it.
    if (drag_image_)
        delete drag_image_;
}

CTreeCtrlVN* CFolderBookmarksDlg::tree() const
{
    return control<CTreeCtrlVN>(IDC_TREE);
}

bool CFolderBookmarksDlg::OnInitDialog()
{
    CDialogVN::OnInitDialog();
    setup_resizing();

    CTreeCtrlVN* t = tree();
    t->setHeaderHidden(true);
    t->setRootIsDecorated(true);
    t->setIconSize(get_system_imagelist(true)->icon_size());
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on the selected bookmark's label edits it, as the Rename button does.
    t->setEditTriggers(QAbstractItemView::SelectedClicked);
    // The delegate is parented to the tree, which owns it.
    t->setItemDelegate(new label_delegate(t, [this] { say_name_taken(this); }));
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport filter provides right-click selection and the folder drag.
    t->viewport()->installEventFilter(this);

    building_ = true;
    for (const auto& bookmark : host_.bookmarks) {
        QTreeWidgetItem* item = add_bookmark_item(to_qstring(bookmark->name));
        for (const string_ptr& folder : bookmark->folders)
            add_folder_item(item, to_qstring(*folder));
    }
    building_ = false;

    connect(t, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) { on_item_changed(item, column); });
    connect(t, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { show_context_menu(pos); });
    // Pairs button ids with member functions. The init-capture copies each member pointer, because
    // a structured binding cannot be captured directly before C++20.
    const std::pair<int, void (CFolderBookmarksDlg::*)()> buttons[] = {
        {IDC_ADD_BOOKMARK, &CFolderBookmarksDlg::add_bookmark}, {IDC_RENAME, &CFolderBookmarksDlg::rename_bookmark},
        {IDC_REMOVE, &CFolderBookmarksDlg::remove_selected},    {IDC_CLEAR_ALL, &CFolderBookmarksDlg::clear_all},
        {IDC_RUN_NOW, &CFolderBookmarksDlg::run_now},
    };
    for (const auto& [id, action] : buttons)
        connect(control<QAbstractButton>(id), &QAbstractButton::clicked, this, [this, action = action] { (this->*action)(); });
    // Add Folder goes through OnCommand, so the button and the menu share the browse step.
    connect(control<QAbstractButton>(IDC_ADD_FOLDER), &QAbstractButton::clicked, this, [this] { OnCommand(ID_ADD_FOLDER); });
    connect(control<QAbstractButton>(IDC_EXPAND_ALL), &QAbstractButton::clicked, this, [this] { tree()->ExpandAll(); });
    connect(control<QAbstractButton>(IDC_COLLAPSE_ALL), &QAbstractButton::clicked, this, [this] { tree()->CollapseAll(); });
    connect(control<QAbstractButton>(IDC_CLOSE), &QAbstractButton::clicked, this, [this] {
        save();
        EndDialog(IDOK);
    });
    return true;
}

std::shared_ptr<quenderlock::_folder_bookmark> CFolderBookmarksDlg::find_bookmark(const QString& name) const
{
    // Returns the first bookmark whose name matches case-insensitively, or null when none does.
    for (const auto& bookmark : host_.bookmarks)
        if (to_qstring(bookmark->name).compare(name, Qt::CaseInsensitive) == 0)
            return bookmark;
    return nullptr;
}

// The bookmark that holds path, with the path as it is stored there.
std::shared_ptr<quenderlock::_folder_bookmark> CFolderBookmarksDlg::bookmark_holding(const QString& path,
                                                                                      QString& stored) const
{
    // Searches every bookmark. On a match, stored gets the path with its stored letter case; with
    // no match, stored is left untouched and null is returned.
    for (const auto& bookmark : host_.bookmarks)
        for (const string_ptr& folder : bookmark->folders)
            if (to_qstring(*folder).compare(path, Qt::CaseInsensitive) == 0) {
                stored = to_qstring(*folder);
                return bookmark;
            }
    return nullptr;
}

// --- Tree items -----------------------------------------------------------------------------

QTreeWidgetItem* CFolderBookmarksDlg::add_bookmark_item(const QString& name)
{
    // Saving and restoring the flag keeps building_ true when this is called inside the
    // OnInitDialog loop.
    const bool was_building = building_;
    building_ = true;
    auto* item = new QTreeWidgetItem(tree(), QStringList{name});
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirLinkIcon));
    // UserRole keeps the last accepted name, so on_item_changed can compare against it and restore
    // it.
    item->setData(0, Qt::UserRole, name);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    building_ = was_building;
    return item;
}

QTreeWidgetItem* CFolderBookmarksDlg::add_folder_item(QTreeWidgetItem* bookmark, const QString& path)
{
    const bool was_building = building_;
    building_ = true;
    auto* item = new QTreeWidgetItem(bookmark, QStringList{path});
    item->setIcon(0, get_system_imagelist(true)->folder_icon());
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    building_ = was_building;
    return item;
}

// --- Bookmarks ------------------------------------------------------------------------------

void CFolderBookmarksDlg::add_bookmark()
{
    QString name = new_bookmark_name;
    // Counts up from 2 past taken names. With "New Bookmark" and "New Bookmark (2)" both present,
    // the new name is "New Bookmark (3)".
    for (int n = 2; find_bookmark(name) && n < largest_name_number; ++n)
        name = new_bookmark_name + QString::asprintf(" (%ld)", long(n));
    auto bookmark = std::make_shared<quenderlock::_folder_bookmark>();
    bookmark->name = to_u16(name);
    // Appending to both the list and the tree keeps their order the same.
    host_.bookmarks.push_back(bookmark);
    QTreeWidgetItem* item = add_bookmark_item(name);
    tree()->setCurrentItem(item);
    item->setSelected(true);
}

void CFolderBookmarksDlg::rename_bookmark()
{
    CTreeCtrlVN* t = tree();
    if (t->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* item = t->currentItem();
    if (!item || !item->isSelected()) {
        msgbox(this, QStringLiteral("Please select an item first."), QString(), mb::ok | mb::icon_information);
        return;
    }
    // When a folder is selected, its parent bookmark is edited instead.
    if (!is_bookmark_item(item)) {
        item = item->parent();
        t->setCurrentItem(item);
    }
    t->editItem(item, 0);
}

void CFolderBookmarksDlg::on_item_changed(QTreeWidgetItem* item, int /*column*/)
{
    // Ignores the dialog's own changes and any folder item.
    if (building_ || !is_bookmark_item(item))
        return;
    const QString old_name = item->data(0, Qt::UserRole).toString();
    const QString new_name = item->text(0);
    if (new_name == old_name)
        return;
    building_ = true;
    // The restoring setText calls run while building_ is true, so they do not re-enter here.
    // Because find_bookmark ignores case, changing "work" to "Work" counts as taken, since it
    // matches its own entry.
    if (new_name.isEmpty()) {
        item->setText(0, old_name);
    } else if (find_bookmark(new_name)) {
        item->setText(0, old_name);
        say_name_taken(this);
    } else if (auto bookmark = find_bookmark(old_name)) {
        bookmark->name = to_u16(new_name);
        item->setData(0, Qt::UserRole, new_name);
    }
    building_ = false;
}

// --- Folders --------------------------------------------------------------------------------

void CFolderBookmarksDlg::add_folders(const QStringList& paths)
{
    QTreeWidgetItem* selected = tree()->currentItem();
    if (!selected || !selected->isSelected()) {
        msgbox(this, QStringLiteral("Please add and select a bookmark first."), QString(), mb::ok | mb::icon_information);
        return;
    }
    // A selected folder redirects the additions to its parent bookmark.
    QTreeWidgetItem* target_item = is_bookmark_item(selected) ? selected : selected->parent();
    const auto target = find_bookmark(target_item->text(0));
    if (!target)
        return;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        QString stored;
        // A path already held by any bookmark, ignoring case, is skipped with a message naming
        // that bookmark and the stored path. Each added path enters the list before the next is
        // checked, so a path repeated in one call is also caught.
        if (const auto holder = bookmark_holding(path, stored)) {
            msgbox(this,
                   QStringLiteral("Ignored %1.\n\nFolder exists already (%2 > %3).")
                       .arg(path, to_qstring(holder->name), stored),
                   QString(), mb::ok | mb::icon_information);
            continue;
        }
        add_folder_item(target_item, path);
        target->folders.push_back(make_string(to_u16(path)));
    }
    target_item->setExpanded(true);
    tree()->setCurrentItem(target_item);
    target_item->setSelected(true);
}

void CFolderBookmarksDlg::dragEnterEvent(QDragEnterEvent* e)
{
    // Only drags that carry URLs are accepted.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CFolderBookmarksDlg::dropEvent(QDropEvent* e)
{
    QStringList folders;
    // Only local directories are kept, as absolute paths; dropped files are ignored.
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir())
            folders << QFileInfo(url.toLocalFile()).absoluteFilePath();
    // The drop is accepted even when it held no folder.
    e->acceptProposedAction();
    if (!folders.isEmpty())
        add_folders(folders);
}

// --- Removing -------------------------------------------------------------------------------

void CFolderBookmarksDlg::remove_selected()
{
    QTreeWidgetItem* item = tree()->currentItem();
    // Without a selection, no question is asked.
    if (!item || !item->isSelected() ||
        msgbox(this, QStringLiteral("Remove selected item. Are you sure?"), QString(), mb::yes_no | mb::icon_question) !=
            mb::id_yes)
        return;
    bookmark_list& bookmarks = host_.bookmarks;
    if (is_bookmark_item(item)) {
        const QString name = item->text(0);
        // The bookmark is removed from the list by name. Deleting its item below also deletes its
        // folder child items.
        std::erase_if(bookmarks, [&](const auto& b) { return to_qstring(b->name).compare(name, Qt::CaseInsensitive) == 0; });
    } else {
        QString stored;
        // The folder entry is removed by the spelling stored in the list, not by the item's text.
        if (const auto holder = bookmark_holding(item->text(0), stored))
            remove_folder(*holder, stored);
    }
    delete item;
}

void CFolderBookmarksDlg::clear_all()
{
    if (tree()->topLevelItemCount() == 0 ||
        msgbox(this, QStringLiteral("Clear all bookmarks. Are you sure?"), QString(), mb::yes_no | mb::icon_question) !=
            mb::id_yes)
        return;
    tree()->clear();
    host_.bookmarks.clear();
}

// --- Dragging folders between bookmarks -----------------------------------------------------

QTreeWidgetItem* CFolderBookmarksDlg::bookmark_item_under(const QPoint& viewport_pos) const
{
    QTreeWidgetItem* item = tree()->itemAt(viewport_pos);
    return is_bookmark_item(item) ? item : nullptr;
}

void CFolderBookmarksDlg::move_folder(QTreeWidgetItem* folder, QTreeWidgetItem* target)
{
    // Null and bookmark items cannot be moved.
    if (!folder || is_bookmark_item(folder))
        return;
    QTreeWidgetItem* own = folder->parent();
    // A null target means the folder's own bookmark, so the folder is removed there and re-added
    // at the end of the same bookmark.
    if (!target)
        target = own;
    const QString path = folder->text(0);
    const auto from = find_bookmark(own->text(0));
    const auto to = find_bookmark(target->text(0));
    if (!from || !to)
        return;
    QString stored;
    // If no bookmark holds the path, stored stays empty and the item's text is removed instead.
    bookmark_holding(path, stored);
    remove_folder(*from, stored.isEmpty() ? path : stored);
    to->folders.push_back(make_string(to_u16(path)));
    // The item is deleted and a new one is created under the target, at the end of its children.
    delete folder;
    QTreeWidgetItem* moved = add_folder_item(target, path);
    target->setExpanded(true);
    tree()->setCurrentItem(moved);
    moved->setSelected(true);
}

bool CFolderBookmarksDlg::eventFilter(QObject* watched, QEvent* e)
{
    // Only events for the tree's viewport are handled here.
    if (watched != tree()->viewport())
        return CDialogVN::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            // A right click first selects the item under the cursor.
            if (QTreeWidgetItem* item = tree()->itemAt(m->position().toPoint())) {
                tree()->setCurrentItem(item);
                item->setSelected(true);
            }
        } else if (m->button() == Qt::LeftButton) {
            QTreeWidgetItem* item = tree()->itemAt(m->position().toPoint());
            // Only folder items can be dragged. The press position is kept for the drag threshold.
            drag_item_ = item && !is_bookmark_item(item) ? item : nullptr;
            press_pos_ = m->position().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        // Moves without the left button held, or after a press that was not on a folder, are left
        // to the base class.
        if (!drag_item_ || !(m->buttons() & Qt::LeftButton))
            break;
        const QPoint pos = m->position().toPoint();
        // The drag starts once the Manhattan distance reaches the platform's drag distance. With a
        // distance of 10, a move from (10,10) to (16,15) measures 11 and starts it.
        if (!dragging_ && (pos - press_pos_).manhattanLength() >= QApplication::startDragDistance()) {
            dragging_ = true;
            // The drag image: the folder's icon and path following the cursor over the screen.
            drag_image_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
            drag_image_->setAttribute(Qt::WA_TransparentForMouseEvents);
            drag_image_->setWindowOpacity(0.7);
            drag_image_->setText(drag_item_->text(0));
            drag_image_->adjustSize();
            drag_image_->show();
        }
        // Moves below the threshold are consumed and not passed on.
        if (!dragging_)
            return true;
        if (drag_image_)
            drag_image_->move(m->globalPosition().toPoint() - QPoint(0, drag_hot_spot_above));
        QTreeWidgetItem* target = bookmark_item_under(pos);
        // The cursor shows forbidden outside the viewport, where a release falls back to the
        // folder's own bookmark.
        tree()->viewport()->setCursor(tree()->viewport()->rect().contains(pos) ? Qt::ArrowCursor : Qt::ForbiddenCursor);
        // The current item follows the bookmark under the cursor to mark the drop target.
        if (target)
            tree()->setCurrentItem(target);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A release without a drag clears drag_item_ and passes the event on.
        if (dragging_) {
            end_drag(static_cast<QMouseEvent*>(e)->position().toPoint());
            return true;
        }
        drag_item_ = nullptr;
        break;
    default:
        break;
    }
    return CDialogVN::eventFilter(watched, e);
}

void CFolderBookmarksDlg::end_drag(const QPoint& viewport_pos)
{
    // The drag state is reset before move_folder. A release over no bookmark item gives a null
    // target, which move_folder treats as the folder's own bookmark.
    dragging_ = false;
    if (drag_image_)
        delete drag_image_;
    tree()->viewport()->unsetCursor();
    QTreeWidgetItem* folder = drag_item_;
    drag_item_ = nullptr;
    move_folder(folder, bookmark_item_under(viewport_pos));
}

// --- Commands, running, closing -------------------------------------------------------------

void CFolderBookmarksDlg::show_context_menu(const QPoint& viewport_pos)
{
    // The menu is deleted when this returns. If load_menu_popup gives null, no menu shows.
    std::unique_ptr<QMenu> menu(load_menu_popup(IDR_CONTEXT_MENU, 0, this));
    if (menu)
        track_popup_menu(menu.get(), tree()->viewport()->mapToGlobal(viewport_pos), this);
}

bool CFolderBookmarksDlg::OnCommand(int command)
{
    switch (command) {
    case ID_NEW_BOOKMARK: add_bookmark(); return true;
    case ID_RENAME_BOOKMARK: rename_bookmark(); return true;
    case ID_ADD_FOLDER: {
        QString folder;
        // Folders are added only when the browse dialog returns true.
        if (browse_folder_path(this, folder, QString(), true, 0))
            add_folders({folder});
        return true;
    }
    case ID_EXPAND_ALL: tree()->ExpandAll(); return true;
    case ID_COLLAPSE_ALL: tree()->CollapseAll(); return true;
    case ID_REMOVE: remove_selected(); return true;
    case ID_CLEAR_ALL: clear_all(); return true;
    // Commands not listed here return false.
    default: return false;
    }
}

void CFolderBookmarksDlg::run_now()
{
    QTreeWidgetItem* item = tree()->currentItem();
    // Runs only for a selected bookmark item. Folder items and an empty selection do nothing.
    if (!item || !item->isSelected() || !is_bookmark_item(item))
        return;
    const auto bookmark = find_bookmark(item->text(0));
    if (!bookmark)
        return;
    // The run callback is optional; the list is saved and the dialog closes either way.
    if (host_.run)
        host_.run(bookmark->folders);
    save();
    EndDialog(IDOK);
}

void CFolderBookmarksDlg::save()
{
    // On failure the message shows, but callers still close the dialog afterwards.
    if (!save_bookmarks(host_.file, host_.bookmarks))
        msgbox(this, to_qstring(msg_save_failed), QString(), mb::ok | mb::icon_error);
}

void CFolderBookmarksDlg::OnOK()
{
    // Enter never closes the window.
    if (focusWidget() == control(1))
        tree()->setFocus();
}

void CFolderBookmarksDlg::OnCancel()
{
    // The window's close saves like "&Close"; Escape (below) leaves without saving.
    save();
    EndDialog(IDCANCEL);
}

void CFolderBookmarksDlg::keyPressEvent(QKeyEvent* e)
{
    // Escape is handled here and returns at once; every other key goes to the base handler.
    if (e->key() == Qt::Key_Escape) {
        EndDialog(IDCANCEL);
        return;
    }
    CDialogVN::keyPressEvent(e);
}
