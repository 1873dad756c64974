#pragma once

// The encrypted files a file-manager command works on, as the launcher handed them over.

#include <QIcon>
#include <QString>
#include <string>
#include <vector>

struct selected_file {
    QString path;           // absolute
    bool usable = true;     // false: the name is not valid UTF-8 and is never opened
    std::u16string engine_path() const { return path.toStdU16String(); }
    // The text after the last '/'.
    QString file_name() const;
};

using selected_files = std::vector<selected_file>;

// The files from the program's arguments: relative names are taken from the current folder;
// names that are not valid UTF-8 are kept (shown with a replacement character) but marked.
selected_files files_from_arguments(const std::vector<std::string>& arguments);

// The text a row shows for a file whose name cannot be used.
QString unusable_name_text();

// Each list row shows the icon of the first selected file.
QIcon first_file_icon(const selected_files& files);
