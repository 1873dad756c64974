// The main window's bookmark menu.
#include <QAction>
#include <QMenu>
#include <memory>

#include "quenderlock/folder_dialogs.h"
#include "program/globals_singleton.h"
#include "quenderlock/private_messages.h"
#include "varn32ctrl/menu_helpers.h"
#include "varn32qt/qt_strings.h"

// With no bookmarks at all, the bookmarks dialog opens instead of a menu.
void show_bookmark_menu(QWidget* window, const QPoint& global_pos)
{
    const bookmark_list& bookmarks = globals().bookmarks;
    if (bookmarks.empty()) {
        open_folder_bookmarks(window);
        return;
    }
    auto menu = std::make_unique<QMenu>(window);
    QAction* title = menu->addAction(QStringLiteral("Folder Bookmarks"));
    // The title carries 0 and is the default item, so choosing it picks no bookmark.
    title->setData(0);
    menu->setDefaultAction(title);
    menu->addSeparator();
    // Numbers count every bookmark, also those left out for having no folders.
    for (std::size_t n = 0; n < bookmarks.size(); ++n) {
        if (bookmarks[n]->folders.empty())
            continue;
        QAction* item = menu->addAction(to_qstring(bookmarks[n]->name));
        // The item's data is ID_BOOKMARK_FIRST plus the index in the whole list; if bookmark 1 has
        // no folders and is skipped, bookmark 2 still gets ID_BOOKMARK_FIRST + 2.
        item->setData(ID_BOOKMARK_FIRST + int(n));
    }
    // The menu is owned here and deleted when this function returns.
    track_popup_menu(menu.get(), global_pos, window);
}
