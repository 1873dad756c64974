#pragma once

#include <QString>

#include "varn32qt/export.h"

// The clipboard's text up to its first zero character; empty when it holds no text.
VARN32QT_API QString get_text_from_clipboard();
// Replaces the clipboard's contents with the text.
VARN32QT_API void copy_text_to_clipboard(const QString& text);
// Empties the clipboard.
VARN32QT_API void clear_clipboard();
