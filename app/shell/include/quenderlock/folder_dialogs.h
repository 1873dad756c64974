#pragma once

class QPoint;
class QWidget;

// The dialogs of the folder lists, opened modally over parent.

// "Quenderlock - Encrypt Folders on Exit"; afterwards the session's "block" lock follows the
// saved list.
void open_encrypt_folders_on_exit(QWidget* parent);
// "Quenderlock - Folder Bookmarks".
void open_folder_bookmarks(QWidget* parent);

// The bookmark menu of the main window (Shift+right-click): the title "Folder Bookmarks", then
// one item per bookmark that holds folders (command 25000 + its number in the list). Without any
// bookmark the Folder Bookmarks dialog opens instead.
void show_bookmark_menu(QWidget* window, const QPoint& global_pos);
