/*
 * Builds key-combination text by prefixing the key name with ALT+, CTRL+ and SHIFT+, in that fixed
 * order.
 */
#include "varn32/keycombo_text.h"

std::u16string quickrestore_keycombo_to_str(bool alt, bool ctrl, bool shift, const std::u16string& key_name) {
    std::u16string text;
    if (alt) text += u"ALT+";
    if (ctrl) text += u"CTRL+";
    if (shift) text += u"SHIFT+";
    return text + key_name;
}
