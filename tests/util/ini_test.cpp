/*
 * Tests reading and writing INI settings through get_ini, set_ini and ini_text_reader against one
 * file in a temporary folder. The fixture fixes the file name and starts each read from "old", so
 * a test sees whether the call overwrote the value. Reading covers trimming, quotes, case and
 * duplicates. Writing covers in-place edits, new sections, line ends, refused names and values,
 * failing paths and concurrent writers.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"
#include "varn32/ini.h"

namespace {

class IniFile : public ::testing::Test {
protected:
    std::u16string file() const { return dir_.wide("settings.ini"); }
    void write(const std::string& text) const { dir_.write("settings.ini", text); }
    std::string read() const { return dir_.read("settings.ini"); }
    // The boolean result of get_ini is dropped here; only the value is returned.
    std::u16string get(const char16_t* section, const char16_t* key, const char16_t* def = nullptr) const
    {
        std::u16string value = u"old";
        get_ini(file(), section, key, value, def);
        return value;
    }
    temp_dir dir_;
};

TEST_F(IniFile, Reading)
{
    // The file reader and a reader of the text parsed once answer every row alike.
    write("\xEF\xBB\xBF[Quenderlock]\r\n"
          "Pos=10,20\r\n"
          "  Spaced Key  =  spaced value  \r\n"
          "Quoted=\"  kept  \"\r\n"
          "Single='x'\r\n"
          "Half=\"open\r\n"
          "Empty=\r\n"
          "NoEquals\r\n"
          "Twice=first\r\n"
          "Twice=second\r\n"
          "Unicode=gr\xC3\xBC\xC3\x9F\r\n"
          "[other]\r\n"
          "Pos=99\r\n"
          "[QUENDERLOCK]\r\n"
          "Late=ignored\r\n");
    struct row { const char16_t* section; const char16_t* key; const char16_t* expected; };
    // The byte order mark is skipped, and section and key match in any case. Blanks around key and
    // value are trimmed, and matching double or single quotes are stripped while an unmatched one
    // stays. A line without '=' reads as empty, the first of duplicate keys wins, and a repeated
    // section header is not read.
    const row rows[] = {
        {u"Quenderlock", u"Pos", u"10,20"},      {u"quenderlock", u"POS", u"10,20"},
        {u"Quenderlock", u"spaced key", u"spaced value"},
        {u"Quenderlock", u"Quoted", u"  kept  "}, {u"Quenderlock", u"Single", u"x"},
        {u"Quenderlock", u"Half", u"\"open"},    {u"Quenderlock", u"Empty", u""},
        {u"Quenderlock", u"NoEquals", u""},      {u"Quenderlock", u"Twice", u"first"},
        {u"Quenderlock", u"Unicode", u"grüß"},   {u"other", u"Pos", u"99"},
        {u"Quenderlock", u"Late", u"dflt"},      {u"missing", u"Pos", u"dflt"},
    };
    const ini_text_reader parsed(read());
    for (const auto& r : rows) {
        // The streamed key length tells which row failed.
        EXPECT_EQ(get(r.section, r.key, u"dflt"), r.expected) << std::u16string(r.key).size();
        std::u16string value = u"old";
        parsed.get(r.section, r.key, value, u"dflt");
        EXPECT_EQ(value, r.expected) << std::u16string(r.key).size();
    }
}

TEST_F(IniFile, DefaultsAndResults)
{
    std::u16string value = u"old";
    EXPECT_TRUE(get_ini(file(), u"s", u"k", value, u"x"));   // missing file, default given
    EXPECT_EQ(value, u"x");
    // In these three cases the result is true just when the value ends non-empty: no file and no
    // default give false and an empty text.
    EXPECT_FALSE(get_ini(file(), u"s", u"k", value, nullptr));
    EXPECT_EQ(value, u"");
    write("[s]\nk=\n");
    EXPECT_FALSE(get_ini(file(), u"s", u"k", value, u"x"));   // a stored empty value wins
    EXPECT_EQ(value, u"");
}

TEST_F(IniFile, ValuesAreCutTo1023Characters)
{
    write("[s]\nlong=" + std::string(2000, 'v') + "\n");
    // The default is cut as well as the stored value.
    EXPECT_EQ(get(u"s", u"long"), std::u16string(1023, u'v'));
    EXPECT_EQ(get(u"s", u"none", std::u16string(1500, u'd').c_str()), std::u16string(1023, u'd'));
    // A surrogate pair is never split in two.
    std::string pairs;
    for (int i = 0; i < 600; ++i)
        pairs += "\xF0\x9F\x98\x80";
    write("[s]\nemoji=" + pairs + "\n");
    // Cutting at 1023 would end halfway through a pair, so one more unit is dropped, leaving 511
    // pairs.
    EXPECT_EQ(get(u"s", u"emoji").size(), 1022u);
}

TEST_F(IniFile, WritingCreatesFileSectionAndKey)
{
    EXPECT_TRUE(set_ini(file(), u"Quenderlock", u"Pos", u"1,2"));
    EXPECT_EQ(read(), "[Quenderlock]\nPos=1,2\n");
    EXPECT_TRUE(set_ini(file(), u"quenderlock", u"Size", u"3x4"));
    EXPECT_TRUE(set_ini(file(), u"Header", u"FileVersion", u"0.9"));
    // The case-insensitive match appends to [Quenderlock] in its stored spelling, and a new
    // section goes at the end after a blank line.
    EXPECT_EQ(read(), "[Quenderlock]\nPos=1,2\nSize=3x4\n\n[Header]\nFileVersion=0.9\n");
    EXPECT_EQ(get(u"QUENDERLOCK", u"size"), u"3x4");

    struct stat st{};
    ASSERT_EQ(::stat((dir_ / "settings.ini").c_str(), &st), 0);
    // Created files are readable and writable by the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(IniFile, WritingReplacesInPlaceAndKeepsTheRest)
{
    write("; comment\r\n[A]\r\nkey=1\r\n  Other = x\r\n\r\n[B]\r\nkey=2\r\n");
    EXPECT_TRUE(set_ini(file(), u"a", u"KEY", u"one"));
    EXPECT_TRUE(set_ini(file(), u"A", u"other", u"y"));
    EXPECT_TRUE(set_ini(file(), u"A", u"new", u"n"));
    EXPECT_TRUE(set_ini(file(), u"B", u"new", u"m"));
    // The CRLF line ends and the comment stay. A replaced line takes the stored key spelling
    // without its blanks, and a new key follows the last key of its section, before the blank
    // line.
    EXPECT_EQ(read(), "; comment\r\n[A]\r\nkey=one\r\nOther=y\r\nnew=n\r\n\r\n[B]\r\nkey=2\r\nnew=m\r\n");
}

TEST_F(IniFile, WritingAfterALastLineWithoutBreak)
{
    write("[A]\nkey=1");
    // A break is added after the last line before appending, so the new key does not run into the
    // old value.
    EXPECT_TRUE(set_ini(file(), u"A", u"next", u"2"));
    EXPECT_EQ(read(), "[A]\nkey=1\nnext=2\n");
    write("[A]\nkey=1");
    EXPECT_TRUE(set_ini(file(), u"B", u"k", u"v"));
    EXPECT_EQ(read(), "[A]\nkey=1\n\n[B]\nk=v\n");
}

TEST_F(IniFile, UnsafeNamesAndValuesAreRefused)
{
    write("[A]\nkey=1\n");
    struct row { const char16_t* section; const char16_t* key; const char16_t* value; };
    // Line breaks in values, ']' or breaks in section names, '=' in keys, an empty key and a key
    // shaped like a section header are all refused, so no call can add lines or sections.
    const row rows[] = {
        {u"A", u"key", u"1\n[B]\nkey=evil"}, {u"A", u"key", u"a\rb"}, {u"A]", u"key", u"v"},
        {u"A\n", u"key", u"v"},              {u"A", u"k=v", u"v"},    {u"A", u"", u"v"},
        {u"A", u"[B]", u"v"},
    };
    for (const auto& r : rows)
        EXPECT_FALSE(set_ini(file(), r.section, r.key, r.value));
    EXPECT_EQ(read(), "[A]\nkey=1\n");
}

TEST_F(IniFile, UnwritableOrUnreadableFilesAreLeftAlone)
{
    EXPECT_FALSE(set_ini(dir_.wide("no/such/folder/x.ini"), u"A", u"k", u"v"));
    EXPECT_FALSE(set_ini(u"", u"A", u"k", u"v"));
    dir_.mkdir("folder.ini");
    EXPECT_FALSE(set_ini(dir_.wide("folder.ini"), u"A", u"k", u"v"));
    // Root reads files whatever their mode, so the unreadable case is tried only for other users;
    // a file that cannot be read is not rewritten.
    if (::geteuid() != 0) {
        write("[A]\nkey=1\n");
        ::chmod((dir_ / "settings.ini").c_str(), 0200);
        EXPECT_FALSE(set_ini(file(), u"A", u"k", u"v"));
        ::chmod((dir_ / "settings.ini").c_str(), 0600);
        EXPECT_EQ(read(), "[A]\nkey=1\n");
    }
}

std::u16string key_name(int thread, int i)
{
    // Names are k<thread>_<i>, distinct for every thread and step.
    std::string name = "k";
    name.append(std::to_string(thread)).append("_").append(std::to_string(i));
    return w(name);
}

TEST_F(IniFile, ConcurrentWritersLoseNothing)
{
    std::vector<std::thread> threads;
    // Four threads each add 25 keys to one section of the same file, and all 100 must survive, so
    // no writer may lose another's update.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 25; ++i)
                set_ini(file(), u"S", key_name(t, i), u"v");
        });
    for (auto& t : threads)
        t.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(get(u"S", key_name(t, i).c_str()), u"v");
}

} // namespace
