#pragma once

#include <QList>
#include <QString>

#include "varn32/string_list.h"
#include "varn32qt/export.h"

class QWidget;

// The standard open, save and folder dialogs. Each returns true when the user confirmed a
// choice. extra_flags are the callers' dialog flags; the Qt dialogs have no use for them.

// One entry of a dialog's type list: its name and its patterns separated by ';' ("*.xml").
// "*.*" stands for every file, as it does for the callers.
struct file_filter {
    QString name;
    QString pattern;
};

// Appends the chosen full paths to list (not emptied first) and answers whether the list holds
// at least one entry. multiple allows choosing several files.
VARN32QT_API bool browse_open_filename(QWidget* owner, const QString& title, const QList<file_filter>& filters,
                                       unsigned extra_flags, string_list& list, bool multiple);
// path supplies the initial file name and is emptied before the dialog opens; on confirmation
// it receives the chosen path. default_extension (".txt") is appended to a name typed without
// one. Replacing an existing file is confirmed by the dialog.
VARN32QT_API bool browse_saveas_filename(QWidget* owner, const QString& title, const QList<file_filter>& filters,
                                         unsigned extra_flags, const QString& default_extension, QString& path);
// On confirmation the chosen folder replaces path (no trailing '/' except for the root).
// new_style and extra_flags are accepted for the callers; title may be empty.
VARN32QT_API bool browse_folder_path(QWidget* owner, QString& path, const QString& title, bool new_style,
                                     unsigned extra_flags);

// The Qt name filter of a type list ("XML files (*.xml)"), "*.*" written as "*".
VARN32QT_API QString qt_name_filters(const QList<file_filter>& filters);
