/*
 * Reads, writes and loads the program's skin attributes against the fixed key table. Loading asks
 * the skin for each table key, converts each value by its type into a new record, then checks that
 * every key produced a record; the text form turns a record back into the file's notation or the
 * console's.
 */
#include "program/skin_attributes.h"

#include <cstdio>

#include "varn32/strings.h"
#include "varn32qt/fonts.h"
#include "varn32skin/skin.h"

namespace {

// Joins decimal numbers with the separator, e.g. {10, 20} with ',' gives "10,20"; 24 chars hold
// any 64-bit long with its sign.
std::u16string numbers_text(std::initializer_list<long> numbers, char16_t separator)
{
    std::u16string text;
    for (long n : numbers) {
        if (!text.empty())
            text += separator;
        char digits[24];
        std::snprintf(digits, sizeof digits, "%ld", n);
        for (const char* c = digits; *c; ++c)
            text += char16_t(*c);
    }
    return text;
}

// Each branch writes only the fields of its type, so the other fields keep whatever they held; a
// parse_error thrown here is caught by read_skin_attribute.
void convert(quenderlock::_skin_attribute& a, std::u16string_view value)
{
    switch (a.type) {
    case skin_type_text:
        a.text = value;
        break;
    case skin_type_point: {
        const point_value p = pt_from_str(value);
        a.x = p.x;
        a.y = p.y;
        break;
    }
    case skin_type_font:
        a.font = font_from_str(value);
        // The text is kept as read so saving writes it back unchanged rather than rebuilding it
        // from the font.
        a.font_text = value;
        break;
    case skin_type_colour:
        a.colour = rgb_from_str(value);
        break;
    case skin_type_size: {
        const size_value s = size_from_str(value);
        a.cx = s.cx;
        a.cy = s.cy;
        break;
    }
    case skin_type_boolean:
        a.boolean = boolean_from_str(value);
        break;
    case skin_type_rect:
        a.rect = rect_from_str(value);
        break;
    case skin_type_alignment: {
        // Anything but the three words keeps the alignment there was.
        const std::u16string word = to_lower_copy(value);
        if (word == u"left")
            a.alignment = skin_align_left;
        else if (word == u"center")
            a.alignment = skin_align_center;
        else if (word == u"right")
            a.alignment = skin_align_right;
        break;
    }
    default:
        break;
    }
}

} // namespace

const skin_attribute_key* find_skin_attribute_key(std::u16string_view name)
{
    for (const skin_attribute_key& key : skin_attribute_keys)
        if (key.name == name)
            return &key;
    return nullptr;
}

bool read_skin_attribute(quenderlock::_skin_attribute& attribute, std::u16string_view value, const skin_message_sink& report)
{
    if (value == u"-") {
        attribute.valid = false;
        return true;
    }
    // valid is set before converting, so a value that fails still leaves the record marked valid
    // with its earlier fields.
    attribute.valid = true;
    try {
        convert(attribute, value);
    } catch (const parse_error& message) {
        if (report)
            report(message, attribute.name);
        return false;
    }
    return true;
}

std::u16string skin_attribute_text(const quenderlock::_skin_attribute& a, skin_text_form form)
{
    if (!a.valid)
        return form == skin_text_form::file ? u"-" : u"disabled";
    switch (a.type) {
    case skin_type_text:
        return a.text;
    case skin_type_point:
        return numbers_text({a.x, a.y}, u',');
    case skin_type_font:
        return a.font_text;
    case skin_type_colour:
        // The low byte is written first: 0x00332211 gives "17,34,51".
        return numbers_text({long(a.colour & 0xFF), long((a.colour >> 8) & 0xFF), long((a.colour >> 16) & 0xFF)}, u',');
    case skin_type_size:
        return numbers_text({a.cx, a.cy}, u'x');
    case skin_type_boolean:
        return a.boolean ? u"true" : u"false";
    case skin_type_rect:
        return numbers_text({a.rect.left, a.rect.top, a.rect.right, a.rect.bottom}, u',');
    case skin_type_alignment:
        // Any other stored value is written as "left".
        return a.alignment == skin_align_center ? u"center" : a.alignment == skin_align_right ? u"right" : u"left";
    default:
        return std::u16string();
    }
}

bool load_skin_attributes(const varn32skin::skin& skin, skin_attribute_list& list, const skin_message_sink& report)
{
    list.clear();
    for (const skin_attribute_key& key : skin_attribute_keys) {
        const std::u16string value = skin.get_attribute(key.name);
        // A key the skin returns empty for is skipped here and reported by the second pass.
        if (value.empty())
            continue;
        auto attribute = std::make_shared<quenderlock::_skin_attribute>();
        attribute->name = key.name;
        attribute->type = key.type;
        // The first unreadable value stops loading, leaving the list with the records read before
        // it.
        if (!read_skin_attribute(*attribute, value, report))
            return false;
        list.push_back(std::move(attribute));
    }
    // Only the first missing key is reported before returning.
    for (const skin_attribute_key& key : skin_attribute_keys) {
        if (find_skin_attribute(list, key.name))
            continue;
        std::u16string message = u"Error while loading skin: " + std::u16string(key.name) + u" key is not defined!";
        // Messages are held to 1023 units.
        if (message.size() > 1023)
            message.resize(1023);
        if (report)
            report(message, std::u16string(key.name));
        return false;
    }
    return true;
}

skin_attribute_ptr find_skin_attribute(const skin_attribute_list& list, std::u16string_view name)
{
    for (const skin_attribute_ptr& attribute : list)
        if (attribute && attribute->name == name)
            return attribute;
    return nullptr;
}
