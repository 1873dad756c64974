/*
 * Checks the helpers around the options: the text form of a quick-restore combination,
 * leading_int's conversion rules, where the per-user data files live, and copy_from's handling of
 * the password buffer.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/data_paths.h"
#include "varn32/keycombo_text.h"
#include "program/leading_int.h"
#include "program/program_options.h"
#include "varn32/strings.h"

namespace {

std::string u8(const std::u16string& s) { return wstr_to_mbstr2(s); }

TEST(KeycomboText, ModifiersComeAltCtrlShiftThenTheKey) {
    struct combo_case {
        bool alt, ctrl, shift;
        std::u16string key;
        std::string text;
    };
    // Modifiers come in the order ALT, CTRL, SHIFT, each followed by '+', so an empty key leaves a
    // trailing '+' and nothing set gives an empty string.
    const std::vector<combo_case> cases = {
        {true, false, true, u"R", "ALT+SHIFT+R"}, {false, true, true, u"R", "CTRL+SHIFT+R"},
        {true, true, true, u"", "ALT+CTRL+SHIFT+"}, {false, false, false, u"F", "F"},
        {false, false, false, u"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(u8(quickrestore_keycombo_to_str(c.alt, c.ctrl, c.shift, c.key)), c.text);
}

TEST(LeadingInt, ReadsLikeWtoi) {
    // Leading whitespace is skipped, one sign may come right before the digits, conversion stops
    // at the first other character, and results clamp to the 32-bit range. -2147483647 - 1 is
    // written that way because the literal 2147483648 does not fit an int.
    const std::vector<std::pair<std::u16string, int32_t>> cases = {
        {u"2x", 2},   {u" 12", 12},   {u"\t-7", -7},           {u"+5", 5},
        {u"abc", 0},  {u"", 0},       {u"- 3", 0},             {u"99999999999", 2147483647},
        {u"-2147483648", -2147483647 - 1}, {u"-99999999999", -2147483647 - 1}, {u"3.9", 3},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(leading_int(text), value) << u8(text);
}

TEST(UserDataPaths, LiveInTheQuenderlockFolderOfTheUsersSettings) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    // The paths follow XDG_CONFIG_HOME, so it is pointed at a fixed folder and restored or removed
    // afterwards for later tests.
    setenv("XDG_CONFIG_HOME", "/tmp/ql-config", 1);
    user_data_paths paths;
    ASSERT_TRUE(find_user_data_paths(paths));
    EXPECT_EQ(u8(paths.folder), "/tmp/ql-config/Quenderlock/");
    EXPECT_EQ(u8(paths.settings_file), "/tmp/ql-config/Quenderlock/Quenderlock.ini");
    EXPECT_EQ(u8(paths.encrypt_folders_file), "/tmp/ql-config/Quenderlock/encryptfolders.dat");
    EXPECT_EQ(u8(paths.bookmarks_file), "/tmp/ql-config/Quenderlock/bookmarks.ini");
    if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

TEST(ProgramOptions, CopyTakesThePasswordIntoItsOwnBuffer) {
    quenderlock::_program_options current, saved;
    ASSERT_TRUE(current.password.Allocate(4096, SafeBuffer::paged));
    // u"pw" is three char16_t including the terminator, hence 6 bytes.
    std::memcpy(current.password.data(), u"pw", 6);
    current.skin_name = u"blue";
    current.quick_restore_key = u"Q";
    current.filter = 2;
    current.sound_volume = 12.5f;
    // copy_from must give saved its own buffer: after current is zeroed, saved still holds pw, and
    // the pointers differ while the sizes match.
    saved.copy_from(current);
    current.password.Zero();
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(saved.password.data())), u"pw");
    EXPECT_NE(saved.password.data(), current.password.data());
    EXPECT_EQ(saved.password.size(), 4096u);
    EXPECT_EQ(u8(saved.skin_name), "blue");
    EXPECT_EQ(u8(saved.quick_restore_key), "Q");
    EXPECT_EQ(saved.filter, 2);
    EXPECT_FLOAT_EQ(saved.sound_volume, 12.5f);
}

} // namespace
