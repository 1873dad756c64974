/*
 * Checks how settings_file reads a one-section INI file into quenderlock::_program_options and
 * writes it back. Each test builds the file in a fresh temporary folder, calls load on
 * default-constructed options, and compares the result. Most comparisons use the one-line text
 * from describe, so a stray change to any other field also fails. Saving is checked three ways:
 * against the exact file text, against keys that load reads but save leaves alone, and against an
 * instance whose load never ran, which must not write.
 */
#include <functional>
#include <sstream>
#include <vector>

#include "program/settings_file.h"
#include "temp_folder.h"
#include "varn32/ini.h"
#include "varn32/strings.h"

namespace {

// Converts UTF-16 text to a narrow std::string so gtest can compare and print it; every string
// check in this file goes through it.
std::string u8(const std::u16string& s) { return wstr_to_mbstr2(s); }

// Every field the settings file reads or writes, as text, for comparing whole records.
std::string describe(const quenderlock::_program_options& o) {
    std::ostringstream s;
    s << o.window_left << ',' << o.window_top << ' ' << o.obfuscate_names << o.erase_originals
      << o.overwrite_existing << o.clear_password << o.always_on_top << ' ' << o.quick_restore_alt
      << o.quick_restore_ctrl << o.quick_restore_shift << '[' << u8(o.quick_restore_key) << "] "
      << o.quick_restore_enabled << ' ' << u8(o.skin_name) << ' ' << o.safebuffers_type << ' ' << o.sounds_enabled
      << o.auto_minimize_systray << o.auto_restore_systray << ' ' << o.algorithm << ' ' << o.audio_disabled
      << ' ' << o.sound_volume << ' ' << o.use_scourmill;
    return s.str();
}

class SettingsFileTest : public temp_folder_test {
protected:
    std::u16string file() const { return mbstr_to_wstr2(path("Quenderlock.ini")); }
    // Replaces the whole file with the section header and the given lines, so each call starts
    // from only those keys.
    void write_settings(const std::string& lines) { write_text(path("Quenderlock.ini"), "[Quenderlock]\n" + lines); }
    // Reads one key from the file with get_ini, without settings_file, to see what save left on
    // disk.
    std::string stored(const char16_t* key) const {
        std::u16string value;
        get_ini(file(), u"Quenderlock", key, value);
        return u8(value);
    }
};

// A missing file is no error: load returns no messages, still counts as loaded so that a later
// save may write, and keeps every default.
TEST_F(SettingsFileTest, MissingFileKeepsEveryDefault) {
    quenderlock::_program_options options;
    settings_file settings(file());
    EXPECT_TRUE(settings.load(options).empty());
    EXPECT_TRUE(settings.loaded());
    EXPECT_EQ(describe(options), "200,200 11011 000[] 0 freelancer 0 100 0 0 0 1");
    EXPECT_EQ(options.window_width, 130);
    EXPECT_EQ(options.window_height, 130);
    EXPECT_TRUE(options.recurse);
    EXPECT_EQ(options.filter, 0);
}

// One key must change exactly one field; comparing whole describe texts catches a load that resets
// or touches anything else.
TEST_F(SettingsFileTest, OnlyTheSkinNameChangesOnlyTheSkin) {
    write_settings("SkinName=classic\n");
    quenderlock::_program_options defaults, options;
    defaults.skin_name = u"classic";
    settings_file(file()).load(options);
    EXPECT_EQ(describe(options), describe(defaults));
}

// Each case writes a fresh file, loads into default options and runs its own checks, with
// SCOPED_TRACE naming the failing case. No value here is malformed, so load must return no
// messages.
TEST_F(SettingsFileTest, ValuesAreConvertedAsEachKeyReadsThem) {
    struct load_case {
        std::string lines;
        std::function<void(const quenderlock::_program_options&)> check;
    };
    // QuickRestoreKey splits at '+': upper-case ALT, CTRL and SHIFT set their flags, empty pieces
    // are skipped, and the last other piece becomes the key. So R+Q keeps Q, and ++ALT++X+ gives
    // ALT with X. Algorithm takes a leading integer, 2x giving 2 and none giving 0.
    // DisableSafeBuffers=true maps to safebuffers_type 3. Booleans accept true and false in any
    // case, as well as 0 and 1.
    const std::vector<load_case> cases = {
        {"QuickRestoreKey=CTRL+SHIFT+R",
         [](const quenderlock::_program_options& o) {
             EXPECT_TRUE(o.quick_restore_ctrl);
             EXPECT_TRUE(o.quick_restore_shift);
             EXPECT_FALSE(o.quick_restore_alt);
             EXPECT_EQ(u8(o.quick_restore_key), "R");
         }},
        {"QuickRestoreKey=R+Q", [](const quenderlock::_program_options& o) { EXPECT_EQ(u8(o.quick_restore_key), "Q"); }},
        {"QuickRestoreKey=++ALT++X+",
         [](const quenderlock::_program_options& o) {
             EXPECT_TRUE(o.quick_restore_alt);
             EXPECT_EQ(u8(o.quick_restore_key), "X");
         }},
        {"QuickRestoreKey=ctrl+r", // the modifiers are upper case only
         [](const quenderlock::_program_options& o) {
             EXPECT_FALSE(o.quick_restore_ctrl);
             EXPECT_EQ(u8(o.quick_restore_key), "r");
         }},
        {"QuickRestoreKey=0", [](const quenderlock::_program_options& o) { EXPECT_EQ(u8(o.quick_restore_key), "0"); }},
        {"Algorithm=2x", [](const quenderlock::_program_options& o) { EXPECT_EQ(o.algorithm, 2); }},
        {"Algorithm= -3", [](const quenderlock::_program_options& o) { EXPECT_EQ(o.algorithm, -3); }},
        {"Algorithm=none", [](const quenderlock::_program_options& o) { EXPECT_EQ(o.algorithm, 0); }},
        {"SoundVolume=37.9", [](const quenderlock::_program_options& o) { EXPECT_FLOAT_EQ(o.sound_volume, 37.9f); }},
        {"DisableSafeBuffers=true", [](const quenderlock::_program_options& o) { EXPECT_EQ(o.safebuffers_type, 3); }},
        {"DisableSafeBuffers=0", [](const quenderlock::_program_options& o) { EXPECT_EQ(o.safebuffers_type, 0); }},
        {"InitAudio=FALSE", [](const quenderlock::_program_options& o) { EXPECT_TRUE(o.audio_disabled); }},
        {"InitAudio=1", [](const quenderlock::_program_options& o) { EXPECT_FALSE(o.audio_disabled); }},
        {"StrongFormat=true", [](const quenderlock::_program_options& o) { EXPECT_TRUE(o.strong_format); }},
        {"StrongFormat=0", [](const quenderlock::_program_options& o) { EXPECT_FALSE(o.strong_format); }},
        {"Pos=10,-20",
         [](const quenderlock::_program_options& o) {
             EXPECT_EQ(o.window_left, 10);
             EXPECT_EQ(o.window_top, -20);
         }},
        {"UniqueFileNames=False\nDeleteOriginal=0\nOverwriteExisting=TRUE\nClearPassword=false\n"
         "AlwaysOnTop=0\nEnableQuickRestore=1\nEnableSounds=false\nAutoMinimizeSystray=true\n"
         "AutoRestoreSystray=1\nUseScourmill=0",
         [](const quenderlock::_program_options& o) {
             // The first flag group becomes 00100, with only OverwriteExisting set;
             // EnableQuickRestore, AutoMinimizeSystray and AutoRestoreSystray turn on, while
             // EnableSounds and UseScourmill turn off.
             EXPECT_EQ(describe(o), "200,200 00100 000[] 1 freelancer 0 011 0 0 0 0");
         }},
        {"SkinName=\nQuickRestoreKey=\nPos=", // empty values leave the defaults
         [](const quenderlock::_program_options& o) {
             EXPECT_EQ(u8(o.skin_name), "freelancer");
             EXPECT_EQ(o.window_left, 200);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        write_settings(c.lines + "\n");
        quenderlock::_program_options options;
        EXPECT_TRUE(settings_file(file()).load(options).empty());
        c.check(options);
    }
}

// Loading only ever sets modifier flags: a CTRL already set stays set although ALT+K names only
// ALT.
TEST_F(SettingsFileTest, LoadingTheCombinationNeverClearsAModifier) {
    write_settings("QuickRestoreKey=ALT+K\n");
    quenderlock::_program_options options;
    options.quick_restore_ctrl = true;
    settings_file(file()).load(options);
    EXPECT_TRUE(options.quick_restore_ctrl);
    EXPECT_TRUE(options.quick_restore_alt);
}

// Each bad value yields one message and leaves its field at the default, while the UseScourmill
// line after it still loads. The boolean message shows the value in lower case, Maybe becoming
// maybe, and Pos needs exactly two comma-separated parts, so both 1 and 1,2,3 fail.
TEST_F(SettingsFileTest, MalformedValueKeepsItsDefaultAndReportsOnce) {
    struct malformed_case {
        std::string lines;
        std::string message;
    };
    const std::vector<malformed_case> cases = {
        {"UniqueFileNames=Maybe", "Invalid boolean format: maybe (use 'true' or 'false')"},
        {"Pos=1", "Invalid position/point format: 1 (use format 'xxx,yyy')"},
        {"Pos=1,2,3", "Invalid position/point format: 1,2,3 (use format 'xxx,yyy')"},
        {"DisableSafeBuffers=yes", "Invalid boolean format: yes (use 'true' or 'false')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // A key after the bad one still loads.
        write_settings(c.lines + "\nUseScourmill=false\n");
        quenderlock::_program_options defaults, options;
        defaults.use_scourmill = false;
        const auto messages = settings_file(file()).load(options);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(u8(messages[0]), c.message);
        EXPECT_EQ(describe(options), describe(defaults));
    }
}

// Booleans are written as 1 or 0 and the position as left,top, so -5 with the untouched top gives
// Pos=-5,200, and 37.9 becomes 37. The empty combination and the cleared skin name both come out
// as 0. DisableSafeBuffers and InitAudio do not appear.
TEST_F(SettingsFileTest, SavingWritesTheFifteenKeysInOrderWithTheirConversions) {
    quenderlock::_program_options options;
    settings_file settings(file());
    settings.load(options);
    options.skin_name.clear();
    options.sound_volume = 37.9f;
    options.window_left = -5;
    options.algorithm = 3;
    ASSERT_TRUE(settings.save(options));
    EXPECT_EQ(read_text(path("Quenderlock.ini")),
              "[Quenderlock]\nPos=-5,200\nUniqueFileNames=1\nDeleteOriginal=1\nOverwriteExisting=0\n"
              "ClearPassword=1\nAlwaysOnTop=1\nQuickRestoreKey=0\nEnableQuickRestore=0\nSkinName=0\n"
              "EnableSounds=1\nAutoMinimizeSystray=0\nAutoRestoreSystray=0\nAlgorithm=3\nSoundVolume=37\n"
              "UseScourmill=1\nStrongFormat=0\n");

    // What an empty combination and skin name leave behind reads back as the name "0".
    quenderlock::_program_options again;
    // Reading back gives the literal name 0, not the defaults, so an empty skin name does not
    // survive a save and load.
    settings_file(file()).load(again);
    EXPECT_EQ(u8(again.quick_restore_key), "0");
    EXPECT_EQ(u8(again.skin_name), "0");
}

// Save leaves the DisableSafeBuffers and InitAudio lines exactly as found even after both fields
// change, while SoundVolume, which it does write, goes from 37.9 to 37.
TEST_F(SettingsFileTest, ReadOnlyKeysStayUntouchedAndTheVolumeIsTruncated) {
    write_settings("DisableSafeBuffers=true\nInitAudio=false\nSoundVolume=37.9\n");
    quenderlock::_program_options options;
    settings_file settings(file());
    settings.load(options);
    EXPECT_EQ(options.safebuffers_type, 3);
    options.safebuffers_type = 0;
    options.audio_disabled = false;
    ASSERT_TRUE(settings.save(options));
    EXPECT_EQ(stored(u"DisableSafeBuffers"), "true");
    EXPECT_EQ(stored(u"InitAudio"), "false");
    EXPECT_EQ(stored(u"SoundVolume"), "37");
}

// Truncation goes toward zero (-7.9 gives -7, -0.5 gives 0), and values beyond the 32-bit signed
// range are written as the nearest limit. Each round loads first, as save requires, then
// overwrites the previous round's file.
TEST_F(SettingsFileTest, VolumesOfAnySizeAreWrittenAsTruncatedNumbers) {
    const std::vector<std::pair<float, std::string>> cases = {
        {99.99f, "99"}, {-0.5f, "0"}, {-7.9f, "-7"}, {1e20f, "2147483647"}, {-1e20f, "-2147483648"}};
    for (const auto& [volume, text] : cases) {
        quenderlock::_program_options options;
        settings_file settings(file());
        settings.load(options);
        options.sound_volume = volume;
        settings.save(options);
        EXPECT_EQ(stored(u"SoundVolume"), text);
    }
}

// Every field that describe covers survives a save and a load by a new instance, including a skin
// name with a space.
TEST_F(SettingsFileTest, RoundTripKeepsEveryStoredOption) {
    quenderlock::_program_options options;
    settings_file settings(file());
    settings.load(options);
    options.window_left = 640;
    options.window_top = 12;
    options.obfuscate_names = false;
    options.overwrite_existing = true;
    options.quick_restore_alt = options.quick_restore_shift = true;
    options.quick_restore_key = u"Z";
    options.quick_restore_enabled = true;
    options.skin_name = u"blue steel";
    options.sounds_enabled = false;
    options.auto_restore_systray = true;
    options.algorithm = 2;
    options.sound_volume = 55.0f;
    options.use_scourmill = false;
    ASSERT_TRUE(settings.save(options));
    quenderlock::_program_options again;
    settings_file(file()).load(again);
    EXPECT_EQ(describe(again), describe(options));
}

// Save writes only after this instance's load has run: nothing is created when the file is
// missing, and an existing file keeps every byte.
TEST_F(SettingsFileTest, AnInstanceThatNeverLoadedDoesNotWrite) {
    quenderlock::_program_options options;
    EXPECT_FALSE(settings_file(file()).save(options));
    EXPECT_FALSE(std::filesystem::exists(path("Quenderlock.ini")));

    write_settings("SkinName=classic\n");
    EXPECT_FALSE(settings_file(file()).save(options));
    EXPECT_EQ(read_text(path("Quenderlock.ini")), "[Quenderlock]\nSkinName=classic\n");
}

} // namespace
