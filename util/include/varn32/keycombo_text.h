#pragma once

#include <string>

#include "varn32/export.h"

// The one place where a quick-restore key combination becomes text: "ALT+", "CTRL+" and
// "SHIFT+" for the modifiers held, in that order, then the key name ('CTRL+SHIFT+R'). No
// modifier and no key name give the empty text. The settings file stores this text, and the
// key-combination dialog shows it.
VARN32_API std::u16string quickrestore_keycombo_to_str(bool alt, bool ctrl, bool shift, const std::u16string& key_name);
