/*
 * Reads and writes the options as keys of one settings section, driven by a single table. Each
 * entry names a key, gives a function that parses its text into the options, and for most keys
 * gives one that produces the value to store. load visits every key present in the file and
 * collects parse errors as messages instead of stopping, then marks the file loaded. save writes
 * nothing until a load has run.
 */
#include "program/settings_file.h"

#include <cmath>
#include <limits>

#include "varn32/keycombo_text.h"
#include "program/leading_int.h"
#include "varn32/ini.h"
#include "varn32/strings.h"
#include "varn32/values.h"

namespace {

using options = quenderlock::_program_options;

// What a key stores: its text when that is non-empty, else the number ("%ld"). An empty text
// value is therefore written as "0".
struct stored_value {
    std::u16string text;
    int32_t number = 0;
};

using reader = void (*)(options&, const std::u16string& value);
using writer = stored_value (*)(const options&);

// One row of the keys table. read is called only when the key is present in the file.
struct settings_key {
    const char16_t* name;
    reader read;
    writer write; // null: read only
};

stored_value flag(bool on) { return {{}, on ? 1 : 0}; }

// The volume truncated toward zero, held inside the 32-bit range.
int32_t truncated_volume(float volume) {
    // NaN maps to 0 and values past either end saturate. For example, 75.9 gives 75 and -0.5 gives
    // 0.
    if (std::isnan(volume)) return 0;
    if (volume >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (volume <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(volume);
}

// "+"-separated tokens: "CTRL", "ALT" and "SHIFT" set their modifier (never clear it), any other
// token is the key name, so the last one wins.
void read_keycombo(options& o, const std::u16string& value) {
    string_list tokens;
    parse_str_to_items(value, tokens, u"+");
    // Example: "CTRL+SHIFT+F9" sets ctrl and shift and makes F9 the key, while alt keeps whatever
    // value it already had.
    for (const auto& token : tokens) {
        if (*token == u"CTRL") o.quick_restore_ctrl = true;
        else if (*token == u"ALT") o.quick_restore_alt = true;
        else if (*token == u"SHIFT") o.quick_restore_shift = true;
        else o.quick_restore_key = *token;
    }
}

// A boolean key: read through boolean_from_str, written as the number 1 or 0.
#define BOOL_KEY(name, field)                                                                             \
    settings_key {                                                                                        \
        name, [](options& o, const std::u16string& v) { o.field = boolean_from_str(v); },                 \
            [](const options& o) { return flag(o.field); }                                                \
    }

// Keys are read and written in this order. DisableSafeBuffers and InitAudio have no writer, so
// they are only read: DisableSafeBuffers true sets safebuffers_type to 3 and false sets it to 0.
// Algorithm is read through leading_int and written as a number. SoundVolume is read with _ttof
// and stored truncated, so 42.7 is saved as 42.
const settings_key keys[] = {
    {u"Pos",
     [](options& o, const std::u16string& v) {
         const point_value p = pt_from_str(v);
         o.window_left = p.x;
         o.window_top = p.y;
     },
     [](const options& o) { return stored_value{val_to_str(o.window_left) + u"," + val_to_str(o.window_top)}; }},
    BOOL_KEY(u"UniqueFileNames", obfuscate_names),
    BOOL_KEY(u"DeleteOriginal", erase_originals),
    BOOL_KEY(u"OverwriteExisting", overwrite_existing),
    BOOL_KEY(u"ClearPassword", clear_password),
    BOOL_KEY(u"AlwaysOnTop", always_on_top),
    {u"QuickRestoreKey", read_keycombo,
     [](const options& o) {
         return stored_value{quickrestore_keycombo_to_str(o.quick_restore_alt, o.quick_restore_ctrl,
                                                          o.quick_restore_shift, o.quick_restore_key)};
     }},
    BOOL_KEY(u"EnableQuickRestore", quick_restore_enabled),
    {u"SkinName", [](options& o, const std::u16string& v) { o.skin_name = v; },
     [](const options& o) { return stored_value{o.skin_name}; }},
    {u"DisableSafeBuffers",
     [](options& o, const std::u16string& v) { o.safebuffers_type = boolean_from_str(v) ? 3 : 0; }, nullptr},
    BOOL_KEY(u"EnableSounds", sounds_enabled),
    BOOL_KEY(u"AutoMinimizeSystray", auto_minimize_systray),
    BOOL_KEY(u"AutoRestoreSystray", auto_restore_systray),
    {u"Algorithm", [](options& o, const std::u16string& v) { o.algorithm = leading_int(v); },
     [](const options& o) { return stored_value{{}, o.algorithm}; }},
    {u"InitAudio", [](options& o, const std::u16string& v) { o.audio_disabled = !boolean_from_str(v); }, nullptr},
    {u"SoundVolume", [](options& o, const std::u16string& v) { o.sound_volume = static_cast<float>(_ttof(v)); },
     [](const options& o) { return stored_value{{}, truncated_volume(o.sound_volume)}; }},
    BOOL_KEY(u"UseScourmill", use_scourmill),
    BOOL_KEY(u"StrongFormat", strong_format),
};
// The build fails if the table's entry count differs from 18.
static_assert(std::size(keys) == 18);

#undef BOOL_KEY

} // namespace

std::vector<std::u16string> settings_file::load(quenderlock::_program_options& options) {
    std::vector<std::u16string> messages;
    // A file that cannot be read gives empty text, so every key counts as missing and all options
    // keep their current values.
    const ini_text_reader text(read_ini_text(path_).value_or(std::string()));
    for (const auto& key : keys) {
        std::u16string value;
        // A key absent from the file leaves its option unchanged.
        if (!text.get(settings_section, key.name, value)) continue;
        // A parse_error from one key becomes a message, and the remaining keys are still read.
        try {
            key.read(options, value);
        } catch (const parse_error& message) {
            messages.push_back(message);
        }
    }
    // Set even when messages were collected, so save is allowed after any load.
    loaded_ = true;
    return messages;
}

bool settings_file::save(const quenderlock::_program_options& options) const {
    // Before a load, nothing is written and the result is false.
    if (!loaded_) return false;
    bool all_written = true;
    for (const auto& key : keys) {
        if (!key.write) continue;
        const stored_value v = key.write(options);
        // A text longer than 1023 characters is stored as its first 1023.
        const std::u16string text = v.text.empty() ? val_to_str(v.number) : v.text.substr(0, 1023);
        // set_ini comes first in the expression, so every key is attempted even after a failure.
        // The result is false when any write failed.
        all_written = set_ini(path_, settings_section, key.name, text) && all_written;
    }
    return all_written;
}
