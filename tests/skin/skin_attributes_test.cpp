// The skin attributes: every type read and written back, disabled values, and the messages of
// a key that is missing or a value of the wrong form.
#include <gtest/gtest.h>

#include "program/skin_attributes.h"
#include "skin_fixture.h"
#include "varn32skin/skin.h"

namespace {

struct reported {
    std::vector<std::pair<std::u16string, std::u16string>> messages;
    skin_message_sink sink()
    {
        return [this](const std::u16string& message, const std::u16string& key) { messages.emplace_back(message, key); };
    }
};

// The skin file is named relative to the shipped folder as "name/name.ini", so the name "s" builds
// from "s/s.ini".
void build(varn32skin::skin& skin, const skin_folders& folders, const QString& name)
{
    skin.build(to_u16(folders.shipped()), to_u16(name + QLatin1Char('/') + name + QStringLiteral(".ini")));
}

} // namespace

// The upper-case "CENTER" is accepted and written back lower-case, and the "-" for about_rect
// loads as a disabled value rather than as a rectangle.
TEST(SkinAttributes, EveryKeyLoadsInTableOrderAndWritesBackAsRead)
{
    skin_folders folders;
    skin_keys keys = test_keys();
    keys["title_align"] = "CENTER";
    keys["about_rect"] = "-";
    folders.write(QStringLiteral("s"), keys);
    varn32skin::skin skin;
    build(skin, folders, QStringLiteral("s"));
    // The list starts empty; loading fills it with one record per entry in skin_attribute_keys, in
    // that table's order, as the loop below checks.
    skin_attribute_list list;
    reported r;
    // A load with nothing wrong sends no message at all, so the sink must stay empty.
    ASSERT_TRUE(load_skin_attributes(skin, list, r.sink()));
    EXPECT_TRUE(r.messages.empty());
    ASSERT_EQ(list.size(), skin_attribute_keys.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->name, skin_attribute_keys[i].name);
        EXPECT_EQ(list[i]->type, skin_attribute_keys[i].type);
    }
    const auto title_rect = find_skin_attribute(list, u"title_rect");
    // These values come from test_keys, the same ones the console tests print, such as
    // title_rect=30,4,190,24.
    EXPECT_EQ(title_rect->rect, (rect_value{30, 4, 190, 24}));
    // The test keys hold title_rgb as "255,0,0", and the red part lands in the low byte, which
    // gives 0x0000FF.
    EXPECT_EQ(find_skin_attribute(list, u"title_rgb")->colour, 0x0000FFu);
    EXPECT_TRUE(find_skin_attribute(list, u"title_font")->font.has_value());
    EXPECT_EQ(find_skin_attribute(list, u"title_align")->alignment, skin_align_center);
    EXPECT_FALSE(find_skin_attribute(list, u"about_rect")->valid);

    // Every record written in file form must give back the exact text it was read from, except the
    // alignment, which is always written as a lower-case word.
    for (const auto& a : list) {
        const QString name = to_qstring(a->name);
        const QString expected = name == "title_align" ? QStringLiteral("center") : keys[name];
        EXPECT_EQ(to_qstring(skin_attribute_text(*a, skin_text_form::file)), expected) << name.toStdString();
    }
    // In console form a disabled value shows as the word "disabled", while the file form keeps the
    // "-".
    EXPECT_EQ(skin_attribute_text(*find_skin_attribute(list, u"about_rect"), skin_text_form::console), u"disabled");
}

TEST(SkinAttributes, ValuesOfEachTypeAndTheirTextForms)
{
    // Each case reads one value into a record of the given type, then checks either its file text
    // or the single message it caused.
    const struct {
        std::int32_t type;
        const char16_t* value;
        const char16_t* written;   // null: the value fails with the message
        const char16_t* message;
    } cases[] = {
        {skin_type_text, u"Hello world", u"Hello world", nullptr},
        {skin_type_point, u"3,-4", u"3,-4", nullptr},
        {skin_type_point, u"3", nullptr, u"Invalid position/point format: 3 (use format 'xxx,yyy')"},
        {skin_type_size, u"12x34", u"12x34", nullptr},
        {skin_type_colour, u"256,1,-1", u"0,1,255", nullptr},
        {skin_type_colour, u"1,2", nullptr, u"Invalid RGB format: 1,2 (use format 'xxx,yyy,zzz')"},
        {skin_type_boolean, u"TRUE", u"true", nullptr},
        {skin_type_boolean, u"maybe", nullptr, u"Invalid boolean format: maybe (use 'true' or 'false')"},
        {skin_type_rect, u"1,2,3,4", u"1,2,3,4", nullptr},
        {skin_type_font, u"DejaVu Sans, 9", u"DejaVu Sans, 9", nullptr},
        {skin_type_font, u"DejaVu Sans", nullptr, u"Invalid font format: DejaVu Sans (use format 'fontname,fontsize')"},
        {skin_type_alignment, u"Right", u"right", nullptr},
        {skin_type_alignment, u"middle", u"left", nullptr},   // not a word: the alignment stays
        {skin_type_rect, u"-", u"-", nullptr},
    };
    // Each case uses a fresh record named "k", so the key in a message can be checked against that
    // name.
    for (const auto& c : cases) {
        quenderlock::_skin_attribute a;
        a.name = u"k";
        a.type = c.type;
        reported r;
        // The read returns false when the value cannot be converted, and it then sends one message
        // together with the record's name.
        const bool read = read_skin_attribute(a, c.value, r.sink());
        const std::string what = to_qstring(c.value).toStdString();
        EXPECT_EQ(read, c.written != nullptr) << what;
        if (c.written) {
            EXPECT_EQ(skin_attribute_text(a, skin_text_form::file), c.written) << what;
        } else {
            ASSERT_EQ(r.messages.size(), 1u) << what;
            EXPECT_EQ(r.messages[0].first, c.message) << what;
            EXPECT_EQ(r.messages[0].second, u"k");
            EXPECT_TRUE(a.valid) << what;   // marked valid before converting, as the console shows
        }
    }
}

// The load stops at the first problem it meets, so each file below reports exactly one message.
TEST(SkinAttributes, AMissingKeyOrABadValueFailsTheLoadWithItsMessage)
{
    skin_folders folders;
    skin_keys missing = test_keys();
    // about_font is erased and progress_text_rgb is left empty, yet only about_font is reported,
    // because the load stops at it before reaching progress_text_rgb.
    missing.erase("about_font");
    missing["progress_text_rgb"] = "";   // empty counts as missing
    folders.write(QStringLiteral("missing"), missing);
    skin_keys bad = test_keys();
    // A rectangle needs four numbers, so this value with three numbers fails with the rectangle
    // message.
    bad["progress_curr_rect"] = "1,2,3";
    folders.write(QStringLiteral("bad"), bad);

    // The same skin object, list and sink are reused for both files, and build loads the second
    // file over the first.
    varn32skin::skin skin;
    skin_attribute_list list;
    reported r;
    build(skin, folders, QStringLiteral("missing"));
    EXPECT_FALSE(load_skin_attributes(skin, list, r.sink()));
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].first, u"Error while loading skin: about_font key is not defined!");

    // The messages are cleared so that the second load's count starts again at zero.
    r.messages.clear();
    build(skin, folders, QStringLiteral("bad"));
    EXPECT_FALSE(load_skin_attributes(skin, list, r.sink()));
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].first, u"Invalid rectangle format: 1,2,3 (use format 'left,top,right,bottom')");
    EXPECT_EQ(r.messages[0].second, u"progress_curr_rect");
}
