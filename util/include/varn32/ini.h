#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "varn32/export.h"

// Settings files: '[section]' lines opening sections of 'key=value' lines, UTF-8 text.
// Section and key names compare without regard to case; blanks around names and values are
// ignored, and a value in matching quotes loses them.

// Reads the value of key into value (replacing it): the stored text, else default_value (null:
// ""), cut to 1023 characters. True when the delivered text is non-empty.
VARN32_API bool get_ini(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                        std::u16string& value, const char16_t* default_value = nullptr);
// get_ini over settings text already in memory (text that must not touch the disk, such as a
// file opened into secure memory); the parsed copies are wiped before it returns.
VARN32_API bool get_ini_text(std::string_view text, std::u16string_view section, std::u16string_view key,
                             std::u16string& value, const char16_t* default_value = nullptr);
// Settings text parsed once, for a reader of many keys of one text (a whole list read at once):
// each lookup answers as get_ini_text does without parsing the text again. The reader keeps its
// own copies of names and values, wiped when it goes.
class VARN32_API ini_text_reader {
public:
    explicit ini_text_reader(std::string_view text);
    ~ini_text_reader();
    ini_text_reader(const ini_text_reader&) = delete;
    ini_text_reader& operator=(const ini_text_reader&) = delete;
    bool get(std::u16string_view section, std::u16string_view key, std::u16string& value,
             const char16_t* default_value = nullptr) const;

private:
    struct parsed;
    std::unique_ptr<parsed> parsed_;
};
// Writes key=value: an existing key is replaced in place, a new key is appended to its section,
// file and section are created as needed. The file is replaced only once the new text is
// completely written. False when it cannot be written, or when a name or the value holds a line
// break (or a section ']', or a key '=') that would change the file's structure.
VARN32_API bool set_ini(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                        std::u16string value);
// set_ini on settings text in memory (text that must not touch the disk in clear, such as a list
// of passwords about to be protected); the copies it makes on the way are wiped. Text kept in a
// buffer reserved large enough is never moved, so no unwiped copy of it is left behind.
VARN32_API bool set_ini_text(std::string& text, std::u16string_view section, std::u16string_view key,
                             std::u16string_view value);
// A settings file's whole text as get_ini reads it; nothing when it cannot be read. And the
// whole text written as set_ini writes it (beside the file, synced, then renamed over it).
// A program that reads or writes many keys at once reads or writes the file once with these.
VARN32_API std::optional<std::string> read_ini_text(std::u16string_view file);
VARN32_API bool write_ini_text(std::u16string_view file, std::string_view text);
