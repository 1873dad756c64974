/*
 * Translates between X keycodes and key names. It reads the server's keyboard mapping over
 * lookup_connection and names key symbols with Xlib's XKeysymToString and XStringToKeysym.
 * read_keymap fetches the whole mapping under keymap_mutex on every call, so a changed layout is
 * seen on the next lookup. Names are carried as UTF-16 but hold only ASCII.
 */
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "varn32keygrab/keyboard_hook.h"
#include "x_connection.h"

namespace varn32keygrab {

namespace {

// The keyboard's key symbols: keysyms_per_code of them for every keycode from first_code on.
struct keymap {
    xcb_keycode_t first_code = 0;
    int keysyms_per_code = 0;
    std::vector<xcb_keysym_t> keysyms;

    xcb_keysym_t at(unsigned keycode, int level) const
    {
        // Out-of-range keycodes and levels give 0 (NoSymbol), which callers treat as a key without
        // a symbol.
        if (keycode < first_code || level >= keysyms_per_code)
            return 0;
        const std::size_t index = std::size_t(keycode - first_code) * std::size_t(keysyms_per_code) + std::size_t(level);
        return index < keysyms.size() ? keysyms[index] : 0;
    }
};

keymap read_keymap()
{
    keymap map;
    const std::lock_guard lock(keymap_mutex());
    xcb_connection_t* c = lookup_connection();
    if (!c)
        return map;
    const xcb_setup_t* setup = xcb_get_setup(c);
    // The mapping is requested for every keycode the server declares, min to max inclusive. With 8
    // and 255 that is 248 keycodes.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)), nullptr);
    if (!reply)
        return map;
    map.first_code = setup->min_keycode;
    map.keysyms_per_code = reply->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    map.keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply));
    std::free(reply);
    return map;
}

std::u16string widen(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

std::string narrow(const std::u16string& text)
{
    std::string result;
    for (char16_t unit : text) {
        // A zero or non-ASCII unit makes the name unusable, and the empty result then reads as "no
        // key".
        if (unit == 0 || unit > 0x7E)
            return {};   // key symbol names are plain ASCII
        result += char(unit);
    }
    return result;
}

} // namespace

std::u16string key_name_of_keycode(unsigned keycode)
{
    const keymap map = read_keymap();
    const xcb_keysym_t keysym = map.at(keycode, 0);
    if (keysym == 0)
        return {};
    const char* name = XKeysymToString(keysym);
    if (!name)
        return {};
    std::string text = name;
    // Single-character symbols such as "q" are shown in upper case; longer names like "space" keep
    // their spelling.
    if (text.size() == 1)
        text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return widen(text);
}

unsigned keycode_of_key_name(const std::u16string& name)
{
    const std::string text = narrow(name);
    if (text.empty())
        return 0;
    // A single letter is stored in upper case; its key carries the lower-case symbol first.
    std::vector<std::string> spellings{text};
    // The lower-case spelling is tried first, so "Q" finds the key that carries q before any key
    // that carries Q.
    if (text.size() == 1)
        spellings.insert(spellings.begin(), std::string(1, char(std::tolower(static_cast<unsigned char>(text[0])))));
    const keymap map = read_keymap();
    for (const std::string& spelling : spellings) {
        const KeySym keysym = XStringToKeysym(spelling.c_str());
        if (keysym == NoSymbol)
            continue;
        // Levels form the outer loop, so a key with the symbol at level 0 wins over one that has
        // it only higher up. The keycode bound is the number of keycodes the mapping holds.
        for (int level = 0; level < map.keysyms_per_code; ++level)
            for (unsigned code = map.first_code; code < map.first_code + map.keysyms.size() / std::size_t(std::max(1, map.keysyms_per_code)); ++code)
                if (map.at(code, level) == keysym)
                    return code;
    }
    return 0;
}

int get_key_name_text(std::intptr_t lparam, char16_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // Bits 16-23 of lparam hold the keycode, as deliver packs it.
    const std::u16string name = key_name_of_keycode(unsigned((lparam >> 16) & 0xFF));
    const int count = std::min(int(name.size()), size - 1);
    std::copy_n(name.begin(), count, buffer);
    buffer[count] = u'\0';
    return count;
}

} // namespace varn32keygrab
