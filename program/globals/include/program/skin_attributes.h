#pragma once

#include <QFont>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "varn32/values.h"

namespace varn32skin {
class skin;
}

// The program's own attributes of a skin, in the section "skin" of its settings file: where
// and how the main window draws its title, its status text and its two progress bars.

// Value types, by the code kept in the record.
enum skin_attribute_type : std::int32_t {
    skin_type_text = 0,
    skin_type_point = 1,
    skin_type_font = 2,
    skin_type_colour = 3,
    skin_type_size = 5,
    skin_type_boolean = 6,
    skin_type_rect = 7,
    skin_type_alignment = 8,
};

// Alignments (0 left, 1 centre, 2 right).
enum skin_alignment : std::int32_t { skin_align_left = 0, skin_align_center = 1, skin_align_right = 2 };

namespace quenderlock {

// One attribute and its value. "-" as the value disables it: kept, not drawn.
struct _skin_attribute {
    virtual ~_skin_attribute() = default;

    std::u16string name;
    std::int32_t type = skin_type_text;
    std::u16string text;
    std::int32_t x = 0, y = 0;
    colorref colour = 0;
    std::int32_t cx = 0, cy = 0;
    std::optional<QFont> font;   // replaced when a new font is read
    std::u16string font_text;    // the font value as read
    std::vector<std::u16string> text_list;
    bool boolean = false;
    rect_value rect;
    std::int32_t alignment = skin_align_left;
    bool valid = false;          // read, and not "-"
};

} // namespace quenderlock

using skin_attribute_ptr = std::shared_ptr<quenderlock::_skin_attribute>;
using skin_attribute_list = std::vector<skin_attribute_ptr>;

struct skin_attribute_key {
    std::u16string_view name;
    std::int32_t type;
};

// Every attribute a skin must define, in the order of loading, listing and saving.
inline constexpr std::array<skin_attribute_key, 18> skin_attribute_keys = {{
    {u"title", skin_type_text},
    {u"title_rect", skin_type_rect},
    {u"title_font", skin_type_font},
    {u"title_rgb", skin_type_colour},
    {u"title_align", skin_type_alignment},
    {u"about_rect", skin_type_rect},
    {u"about_font", skin_type_font},
    {u"about_rgb", skin_type_colour},
    {u"about_align", skin_type_alignment},
    {u"progress_curr_rect", skin_type_rect},
    {u"progress_curr_complete_rgb", skin_type_colour},
    {u"progress_curr_incomplete_rgb", skin_type_colour},
    {u"progress_overall_rect", skin_type_rect},
    {u"progress_overall_complete_rgb", skin_type_colour},
    {u"progress_overall_incomplete_rgb", skin_type_colour},
    {u"progress_font", skin_type_font},
    {u"progress_text_rgb", skin_type_colour},
    {u"progress_draw_edges", skin_type_boolean},
}};

// The table entry of a key (exact comparison); null when the key is none of them.
const skin_attribute_key* find_skin_attribute_key(std::u16string_view name);

// Where the messages of reading go: the text, and the key being read.
using skin_message_sink = std::function<void(const std::u16string& message, const std::u16string& key)>;

// Reads value into the record by its type. "-" disables it. Otherwise the record is marked
// valid and converted; a value of the wrong form goes to report, leaves the earlier value in
// place, and gives false.
bool read_skin_attribute(quenderlock::_skin_attribute& attribute, std::u16string_view value, const skin_message_sink& report);

// The value as text: as written to the skin file ("-" when disabled), or as the console lists
// it ("disabled").
enum class skin_text_form { file, console };
std::u16string skin_attribute_text(const quenderlock::_skin_attribute& attribute, skin_text_form form);

// Loads every attribute of the skin in table order into list (emptied first). A value of the
// wrong form, or a key the file lacks ("Error while loading skin: %s key is not defined!"),
// goes to report and gives false.
bool load_skin_attributes(const varn32skin::skin& skin, skin_attribute_list& list, const skin_message_sink& report);

// The record of that name; null when there is none.
skin_attribute_ptr find_skin_attribute(const skin_attribute_list& list, std::u16string_view name);
