// The registration tool and the file-manager actions it installs, run as a user meets them: the
// real tool in a home of its own. Covers the tool's arguments and exit codes, the actions'
// validity, a register/unregister round trip that leaves the home byte for byte as it was, and
// the handler's selection filter and command texts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "program_of_command.h"
#include "run_process.h"
#include "scratch_folder.h"
#include "shquenderlock/actions.h"
#include "shquenderlock/context_menu.h"
#include "varn32shext/contextmenu_state.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* attach_key = "quenderlock_file\\shellex\\ContextMenuHandlers\\Quenderlock";
constexpr const char* clsid = "{40C17334-BAB2-4682-9C86-AA4857FF4B17}";

constexpr const char* user_uca =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<actions>\n"
    "<action>\n"
    "\t<icon>utilities-terminal</icon>\n"
    "\t<name>Open Terminal Here</name>\n"
    "\t<unique-id>1600000000000-1</unique-id>\n"
    "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
    "\t<description>Mine &amp; only mine</description>\n"
    "\t<patterns>*</patterns>\n"
    "\t<directories/>\n"
    "</action>\n"
    "</actions>\n";

fs::path bin_dir()
{
    const char* bin = std::getenv("QL_BIN_DIR");
    return bin ? fs::path(bin) : fs::path();
}

// Every entry below root: relative path -> type, mode and contents.
std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        lstat(e.path().c_str(), &st);
        std::string value = std::to_string(st.st_mode);
        if (e.is_regular_file())
            value.append(":").append(read_text(e.path()));
        entries[fs::relative(e.path(), root).string()] = value;
    }
    return entries;
}

class Registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(bin_dir().empty()) << "QL_BIN_DIR names the folder of the built programs";
        home = dir / "home";
        fs::create_directories(home);
        places.data_home = (home / ".local/share").string();
        places.config_home = (home / ".config").string();
        // The test process itself reads the same places as the tool.
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }

    sfx_test::run_result tool(std::vector<std::string> args, const fs::path& program = {})
    {
        args.insert(args.begin(), (program.empty() ? bin_dir() / "varn32shextupd" : program).string());
        return sfx_test::run_process(args, "", {{"HOME", home.string()}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}},
                                     std::chrono::seconds(60));
    }
    sfx_test::run_result switch_on(const char* messages = "n") { return tool({"-i", attach_key, clsid, "libshquenderlock.so", "quenderlock_is1", messages}); }
    sfx_test::run_result switch_off(const char* mode = "-u") { return tool({mode, attach_key, clsid, "libshquenderlock.so", "quenderlock_is1", "n"}); }

    fs::path key_file() const
    {
        return home / ".config/Quenderlock/registry/HKEY_CLASSES_ROOT/quenderlock_file/shellex/ContextMenuHandlers/Quenderlock/@";
    }
    fs::path uca() const { return home / ".config/Thunar/uca.xml"; }

    scratch_folder dir;
    fs::path home;
    shellext::action_places places;
};

// The tool's argument and exit-code table.
TEST_F(Registration, ToolArgumentsAndExitCodes)
{
    // Five arguments: -1, nothing changes.
    EXPECT_EQ(tool({"-i", attach_key, clsid, "libshquenderlock.so", "quenderlock_is1"}).exit_code, 255);
    EXPECT_TRUE(fs::is_empty(home));

    // Only the second character of the mode counts: "/i" registers.
    sfx_test::run_result on = tool({"/i", attach_key, clsid, "libshquenderlock.so", "quenderlock_is1", "n"});
    EXPECT_EQ(on.exit_code, 1) << on.output;
    EXPECT_EQ(read_text(key_file()), clsid);
    EXPECT_TRUE(check_contextmenuhandler_state(clsid));
    EXPECT_FALSE(check_contextmenuhandler_state("{00000000-0000-0000-0000-000000000000}"));

    // "-x" unregisters; the key goes with the actions.
    EXPECT_EQ(switch_off("-x").exit_code, 1);
    EXPECT_FALSE(fs::exists(key_file()));
    EXPECT_FALSE(check_contextmenuhandler_state(clsid));
    // Unregistering again, without the key: still 1.
    EXPECT_EQ(switch_off().exit_code, 1);
    EXPECT_TRUE(fs::is_empty(home));

    // A server that cannot be loaded: -1; with 'y' the reason is given, with "n" or "no" none.
    sfx_test::run_result missing = tool({"-i", attach_key, clsid, "libnothere.so", "quenderlock_is1", "yes"});
    EXPECT_EQ(missing.exit_code, 255);
    EXPECT_NE(missing.output.find("ERROR: Unable to load " + (bin_dir() / "libnothere.so").string() + " (#"),
              std::string::npos)
        << missing.output;
    for (const char* quiet : {"n", "no"}) {
        sfx_test::run_result silent = tool({"-u", attach_key, clsid, "libnothere.so", "quenderlock_is1", quiet});
        EXPECT_EQ(silent.exit_code, 255);
        EXPECT_EQ(silent.output, "");
    }
    // A library without the two exports: -1.
    sfx_test::run_result no_exports = tool({"-u", attach_key, clsid, "libvarn32.so", "quenderlock_is1", "y"});
    EXPECT_EQ(no_exports.exit_code, 255);
    EXPECT_NE(no_exports.output.find("ERROR: Unable to locate proc addresses"), std::string::npos) << no_exports.output;

    // A recorded installation folder is where the server is looked for; a record without
    // "InstallLocation" leaves the tool's own folder.
    const fs::path uninstall = home / ".config/Quenderlock/registry/HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/"
                                      "CurrentVersion/Uninstall/quenderlock_is1";
    fs::create_directories(uninstall);
    write_text(uninstall / "@DisplayName", "Quenderlock");
    EXPECT_EQ(switch_on().exit_code, 1);
    EXPECT_EQ(switch_off().exit_code, 1);
    const fs::path empty_install = dir / "elsewhere";
    fs::create_directories(empty_install);
    write_text(uninstall / "@InstallLocation", empty_install.string());
    EXPECT_EQ(switch_on().exit_code, 255);
    fs::remove_all(home / ".config/Quenderlock");

    // The attaching key cannot be created: 0, and the server is not called.
    write_text(home / ".config/Quenderlock", "a file where the folder would be");
    sfx_test::run_result no_key = switch_on("y");
    EXPECT_EQ(no_key.exit_code, 0);
    EXPECT_NE(no_key.output.find("ERROR: Unable to create registry key"), std::string::npos) << no_key.output;
    EXPECT_FALSE(fs::exists(home / ".local"));
}

// Registration then unregistration leaves the home byte for byte as it was: the user's own
// Thunar actions, a Nemo action of theirs and an empty service-menu folder stay as they are.
TEST_F(Registration, RoundTripLeavesTheHomeAsItWas)
{
    fs::create_directories(home / ".config/Thunar");
    write_text(uca(), user_uca);
    chmod(uca().c_str(), 0600);
    fs::create_directories(home / ".local/share/nemo/actions");
    write_text(home / ".local/share/nemo/actions/mine.nemo_action", "[Nemo Action]\nName=Mine\nExec=true\n");
    fs::create_directories(home / ".local/share/kio/servicemenus");
    const auto before = snapshot(home);

    ASSERT_EQ(switch_on().exit_code, 1);
    EXPECT_TRUE(check_contextmenuhandler_state(clsid));
    for (const std::string& file : shellext::action_files(places))
        EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_NE(read_text(uca()).find("<name>Open Terminal Here</name>"), std::string::npos);
    // A second registration replaces the first one's actions instead of adding more.
    ASSERT_EQ(switch_on().exit_code, 1);

    ASSERT_EQ(switch_off().exit_code, 1);
    EXPECT_EQ(snapshot(home), before);

    // From a home without any of the folders, and back.
    scratch_folder bare;
    home = bare / "home";
    fs::create_directories(home);
    ASSERT_EQ(switch_on().exit_code, 1);
    ASSERT_EQ(switch_off().exit_code, 1);
    EXPECT_TRUE(fs::is_empty(home)) << "left behind: " << fs::directory_iterator(home)->path();
}

// Every action file is valid for the program that reads it, and each command calls the launcher
// with its verb and the selection.
TEST_F(Registration, ActionFilesAreValid)
{
    ASSERT_EQ(switch_on().exit_code, 1);
    const std::string launcher = (bin_dir() / "quenderlock-shellext").string();
    for (const std::string& file : shellext::action_files(places)) {
        const std::string text = read_text(file);
        SCOPED_TRACE(file);
        if (file.ends_with(".desktop")) {
            sfx_test::run_result check = sfx_test::run_process({"/usr/bin/desktop-file-validate", file}, "", {}, std::chrono::seconds(30));
            EXPECT_EQ(check.exit_code, 0) << check.output;
            EXPECT_NE(text.find("MimeType=application/x-quenderlock-encrypted;"), std::string::npos);
            for (const char* verb : {"convert", "view", "viewf"})
                EXPECT_NE(text.find("Exec=\"" + launcher + "\" " + verb + " %F"), std::string::npos) << verb;
        } else if (file.ends_with("uca.xml")) {
            TiXmlDocument document;
            document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
            ASSERT_FALSE(document.Error()) << document.ErrorDesc();
            int ours = 0;
            for (const TiXmlElement* a = document.RootElement()->FirstChildElement("action"); a;
                 a = a->NextSiblingElement("action")) {
                const TiXmlElement* patterns = a->FirstChildElement("patterns");
                ASSERT_TRUE(patterns && a->FirstChildElement("command") && a->FirstChildElement("unique-id"));
                EXPECT_STREQ(patterns->GetText(), "*.drp;*.DRP");
                EXPECT_EQ(std::string(a->FirstChildElement("command")->GetText()).rfind("'" + launcher + "' ", 0), 0u);
                ++ours;
            }
            EXPECT_EQ(ours, 3);
        } else if (file.ends_with(".nemo_action")) {
            EXPECT_EQ(text.rfind("[Nemo Action]\n", 0), 0u);
            EXPECT_NE(text.find("Mimetypes=application/x-quenderlock-encrypted;"), std::string::npos);
            EXPECT_NE(text.find("Exec='" + launcher + "' "), std::string::npos);
        } else {
            // Nautilus and Caja scripts: executable, every selected name one argument.
            struct stat st {};
            stat(file.c_str(), &st);
            EXPECT_TRUE(st.st_mode & S_IXUSR);
            EXPECT_EQ(text.rfind("#!/bin/sh\n", 0), 0u);
            EXPECT_NE(text.find("exec '" + launcher + "' "), std::string::npos);
            EXPECT_NE(text.find(" \"$@\"\n"), std::string::npos);
            const sfx_test::run_result syntax = sfx_test::run_process({"/bin/sh", "-n", file}, "", {}, std::chrono::seconds(30));
            EXPECT_EQ(syntax.exit_code, 0) << syntax.output;
        }
    }
}

// With the launcher in a folder whose path holds any character a format quotes, every action
// file still parses in its own reader and names the launcher exactly.
TEST_F(Registration, ActionFilesNameTheLauncherWhateverItsPathHolds)
{
    for (const std::string& launcher : awkward_program_paths()) {
        SCOPED_TRACE(launcher);
        ASSERT_TRUE(shellext::install_actions(places, launcher).ok);
        const std::vector<std::string> three(3, launcher);
        for (const std::string& file : shellext::action_files(places)) {
            SCOPED_TRACE(file);
            if (file.ends_with(".desktop")) {
                sfx_test::run_result check =
                    sfx_test::run_process({"/usr/bin/desktop-file-validate", file}, "", {}, std::chrono::seconds(30));
                EXPECT_EQ(check.exit_code, 0) << check.output;
                EXPECT_EQ(programs_of_commands("desktop", file), std::vector<std::string>(4, launcher));
            } else if (file.ends_with(".nemo_action")) {
                EXPECT_EQ(programs_of_commands("nemo", file), std::vector<std::string>{launcher});
            } else if (file.ends_with("uca.xml")) {
                EXPECT_EQ(programs_of_commands("uca", file), three);
            } else {
                // A script: the shell's own reading of its exec line.
                const sfx_test::run_result argv0 = sfx_test::run_process(
                    {"/bin/sh", "-c", "line=$(grep '^exec ' \"$0\"); eval \"set -- ${line#exec }\"; printf '%s' \"$1\"", file}, "", {}, std::chrono::seconds(30));
                EXPECT_EQ(argv0.output, launcher);
            }
        }
        ASSERT_TRUE(shellext::remove_actions(places).ok);
    }
}

// Thunar's file is read as XML: a closing tag or our own ids in a comment of the user's are
// text, our actions go before the real closing tag, and ids in a comment do not count as
// installed.
TEST_F(Registration, ThunarCommentsAreTextAndALinkedFileIsWrittenThrough)
{
    fs::create_directories(home / ".config/Thunar");
    const std::string commented = std::string(user_uca) + "<!-- kept from before: </actions> -->\n";
    write_text(uca(), commented);
    ASSERT_EQ(switch_on().exit_code, 1);
    EXPECT_EQ(programs_of_commands("uca", uca().string()), std::vector<std::string>(3, (bin_dir() / "quenderlock-shellext").string()));
    EXPECT_NE(read_text(uca()).find("</actions>\n<!-- kept from before: </actions> -->\n"), std::string::npos)
        << read_text(uca());
    EXPECT_TRUE(shellext::actions_installed(places));

    // Our actions only inside a comment: not installed.
    std::string text = read_text(uca());
    const std::size_t first = text.find("<action>\n\t<icon>quenderlock");
    const std::size_t close = text.rfind("</actions>\n<!--");
    ASSERT_NE(first, std::string::npos);
    text.insert(close, " -->\n");
    text.insert(first, "<!-- ");
    write_text(uca(), text);
    EXPECT_FALSE(shellext::actions_installed(places)) << text;

    ASSERT_EQ(switch_off().exit_code, 1);
    write_text(uca(), commented);
    ASSERT_EQ(switch_off().exit_code, 1);
    EXPECT_EQ(read_text(uca()), commented);

    // A linked uca.xml (a dotfiles manager's): the link stays, its target gets the actions.
    const fs::path kept = dir / "dotfiles-uca.xml";
    write_text(kept, user_uca);
    fs::remove(uca());
    fs::create_symlink(kept, uca());
    ASSERT_EQ(switch_on().exit_code, 1);
    EXPECT_TRUE(fs::is_symlink(uca()));
    EXPECT_EQ(programs_of_commands("uca", kept.string()).value_or(std::vector<std::string>()).size(), 3u);
    ASSERT_EQ(switch_off().exit_code, 1);
    EXPECT_TRUE(fs::is_symlink(uca()));
    EXPECT_EQ(read_text(kept), user_uca);
}

// A hand-edited uca.xml that is not well-formed is never rewritten: registration reports it
// (the export fails, the tool ends with 0) and the other file managers still get their actions.
TEST_F(Registration, MalformedThunarFileIsLeftAlone)
{
    fs::create_directories(home / ".config/Thunar");
    const std::string broken = std::string(user_uca).substr(0, std::string(user_uca).size() - 20);
    write_text(uca(), broken);
    sfx_test::run_result on = switch_on("y");
    EXPECT_EQ(on.exit_code, 0);
    EXPECT_NE(on.output.find("not a well-formed list of actions; left unchanged"), std::string::npos) << on.output;
    EXPECT_EQ(read_text(uca()), broken);
    EXPECT_TRUE(fs::exists(home / ".local/share/kio/servicemenus/quenderlock-drp.desktop"));
    EXPECT_FALSE(check_contextmenuhandler_state(clsid));
    EXPECT_EQ(switch_off().exit_code, 1);
    EXPECT_EQ(read_text(uca()), broken);
}

// The handler keeps the paths that name ".drp" files (any case, anywhere in the path) and
// offers its three commands only for them.
TEST(ContextMenu, SelectionCommandsAndTexts)
{
    CQuenderlockShellExt handler;
    handler.Initialize({"/home/u/notes.txt", "/home/u/a.DRP", "/srv/x.drpold/y.txt", "/tmp/na\xffme\n'\".drp"});
    EXPECT_EQ(handler.files(), (std::vector<std::string>{"/home/u/a.DRP", "/srv/x.drpold/y.txt", "/tmp/na\xffme\n'\".drp"}));

    std::vector<CQuenderlockShellExt::menu_item> menu(2);
    EXPECT_EQ(handler.QueryContextMenu(menu, 1, 100, CQuenderlockShellExt::CMF_DEFAULTONLY), 0);
    EXPECT_EQ(menu.size(), 2u);
    EXPECT_EQ(handler.QueryContextMenu(menu, 1, 100, CQuenderlockShellExt::CMF_NORMAL), 3);
    ASSERT_EQ(menu.size(), 7u);
    EXPECT_TRUE(menu[1].separator && menu[5].separator);
    EXPECT_EQ(menu[2].text, "Create SFX");
    EXPECT_EQ(menu[3].text, "View Password Hint");
    EXPECT_EQ(menu[4].text, "View Filename");
    EXPECT_EQ(menu[4].command, 102u);

    char16_t wide[64] = {};
    EXPECT_EQ(handler.GetCommandString(1, CQuenderlockShellExt::GCS_HELPTEXTW, wide, 64), S_OK_);
    EXPECT_EQ(std::u16string(wide), u"View Encrypted File Password Hint");
    char narrow[64] = {};
    EXPECT_EQ(handler.GetCommandString(2, CQuenderlockShellExt::GCS_VERBA, narrow, 64), S_OK_);
    EXPECT_STREQ(narrow, "viewf");
    EXPECT_EQ(handler.GetCommandString(3, CQuenderlockShellExt::GCS_VERBA, narrow, 64), E_INVALIDARG_);
    EXPECT_EQ(handler.GetCommandString(0, CQuenderlockShellExt::GCS_VALIDATEA, narrow, 64), S_OK_);
    // A verb given as text is refused.
    EXPECT_EQ(handler.InvokeCommand(0x10000ul), E_FAIL_);

    CQuenderlockShellExt none;
    none.Initialize({"/home/u/notes.txt"});
    EXPECT_EQ(none.QueryContextMenu(menu, 0, 0, CQuenderlockShellExt::CMF_NORMAL), 0);

    void* object = nullptr;
    EXPECT_EQ(DllGetClassObject("{00000000-0000-0000-0000-000000000000}", &object), CLASS_E_CLASSNOTAVAILABLE_);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE_);
}

} // namespace
