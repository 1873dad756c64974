#pragma once

#include "quenderlock/folder_bookmarks_dlg.h"
#include "varn32/string_list.h"

class QPoint;
class QWidget;

// The dialogs of the folder lists, opened modally over parent.

// "Quenderlock - Encrypt Folders on Exit"; afterwards the session's "block" lock follows the
// saved list.
void open_encrypt_folders_on_exit(QWidget* parent);
// "Quenderlock - Folder Bookmarks", on the program's bookmark list and file.
void open_folder_bookmarks(QWidget* parent);
// The program's bookmarks for the dialog; "Run Now!" closes an open Options window (parent's
// window) and runs the folders as the main window's next job.
folder_bookmarks_host program_bookmarks_host(QWidget* parent);
// The folders become the main window's next job (a bookmark run), once its events run.
void run_folders_as_job(const string_list& folders);

// The bookmark menu of the main window (Shift+right-click): the title "Folder Bookmarks", then
// one item per bookmark that holds folders (command 25000 + its number in the list). Without any
// bookmark the Folder Bookmarks dialog opens instead.
void show_bookmark_menu(QWidget* window, const QPoint& global_pos);
