#pragma once

#include <string>

// The one place where a quick-restore key combination becomes text: "ALT+", "CTRL+" and
// "SHIFT+" for the modifiers held, in that order, then the key name ('CTRL+SHIFT+R'). No
// modifier and no key name give the empty text.
std::u16string quickrestore_keycombo_to_str(bool alt, bool ctrl, bool shift, const std::u16string& key_name);
