#pragma once

#include <QString>

#include "varn32qt/export.h"

// Handing addresses, documents and folders to the desktop: the user's browser, the opener of a
// file's type, the file manager.

// Opens a web address ("https://...") or a local document or file (an absolute path or a
// "file:" address) with the desktop's opener (xdg-open), at the anchor when one is given. A
// path is a file name as it stands: a "#" or "?" in it is part of the name. True when the
// opener was started; false for an empty address or when no opener could be started.
VARN32QT_API bool open_browser_to(const QString& address, const QString& anchor = QString());
// Shows the folder in the desktop's file manager. True when the file manager was started.
VARN32QT_API bool explore_dir(const QString& path);

// The address open_browser_to hands over: web addresses as they are, paths as "file://" ones
// with every byte but letters, digits, "-._~" and "/" percent-encoded (an opener that cuts a
// file address at "#" or "?" then still gets the whole name), the anchor after a "#".
VARN32QT_API QString browser_address(const QString& address, const QString& anchor = QString());
