#pragma once

#include <string>
#include <vector>

#include "program/folder_bookmark.h"

// "bookmarks.ini", a plain settings file:
//
//   [Header]        FileVersion=0.9
//   [Bookmark 001]  Name=...   Path=folder;folder;...   (no trailing ";")
//   [Bookmark 002]  ...

// Reads the file into list (emptied first). A file without "FileVersion" is deleted; the returned
// messages (the reset message then) are for the program to show.
std::vector<std::u16string> load_bookmarks(const std::u16string& path, bookmark_list& list);

// Writes list to the file; an empty list deletes it. The new file replaces the old one only once
// it is complete. False when it could not be written, or when a name or the folders of a
// bookmark would not read back as they are (a line break, more than 1023 characters): then the
// file on disk is left as it was.
bool save_bookmarks(const std::u16string& path, const bookmark_list& list);
