#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "varn32qt/export.h"
#include "varn32qt/file_dialogs.h"

// Tests answer the standard dialogs and message boxes instead of a person. Without an answerer
// the real windows are shown.
namespace varn32qt_testing {

enum class dialog_kind { open_file, save_file, folder };

struct dialog_request {
    dialog_kind kind = dialog_kind::open_file;
    QString title;
    QList<file_filter> filters;
    QString default_extension;
    QString initial;     // initial file name (save) or folder
    bool multiple = false;
};

// Returns false for a cancelled dialog, or true with the chosen paths.
using dialog_answerer = std::function<bool(const dialog_request&, QStringList& chosen)>;
VARN32QT_API void set_dialog_answerer(dialog_answerer answerer);

struct message_box_request {
    QString text;
    QString caption;
    unsigned style = 0;
    int icon_resource = 0;
};
// Returns the button the box answers (1 OK, 2 Cancel, 6 Yes, 7 No, ...).
using message_box_answerer = std::function<int(const message_box_request&)>;
VARN32QT_API void set_message_box_answerer(message_box_answerer answerer);

} // namespace varn32qt_testing
