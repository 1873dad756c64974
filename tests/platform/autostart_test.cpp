/*
 * Checks the run-at-logon switch under a private XDG tree: switching on writes an autostart
 * desktop entry whose Exec line starts the program minimized, and switching off deletes it. Each
 * entry is checked with desktop-file-validate, and programs_of_commands reads it back to confirm
 * the program path survives quoting. Further cases cover a linked entry, a Hidden entry, and a
 * config folder that cannot be made. Plain tests pin the Exec-line quoting helpers and which
 * registry keys the registry layer reports.
 */
#include "varn32reg/autostart.h"

#include <filesystem>

#include "program_of_command.h"
#include "varn32reg/exec_line.h"
#include "varn32reg/registry.h"
#include "xdg_sandbox.h"

using namespace varn32reg;

namespace {

// Adds nothing to xdg_sandbox; the tests use its config(), folder(), read_text and write_text
// helpers.
class autostart_test : public xdg_sandbox {};

TEST_F(autostart_test, switching_on_writes_a_valid_entry_that_starts_the_program_minimized) {
    const std::string program = "/opt/My Programs/quenderlock";
    ASSERT_TRUE(set_run_at_logon(true, program));
    const std::string entry = config() + "/autostart/quenderlock.desktop";
    ASSERT_TRUE(std::filesystem::exists(entry));
    EXPECT_TRUE(is_run_at_logon());
    // The path is wrapped in double quotes so its blank does not split it, and /minimized follows
    // as a separate argument.
    EXPECT_EQ(autostart_command(), "\"/opt/My Programs/quenderlock\" /minimized");
    // The desktop's own checker accepts it: the path with blanks stays one argument.
    EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "' >/dev/null").c_str()), 0);

    ASSERT_TRUE(set_run_at_logon(false, program));
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(is_run_at_logon());
    // With no entry left to delete, switching off still returns true.
    EXPECT_TRUE(set_run_at_logon(false, program)) << "switching off twice is no failure";
}

TEST_F(autostart_test, the_entry_starts_the_program_whatever_its_path_holds) {
    // For every path the sandbox supplies, the entry must validate and name exactly that one
    // program, so quoting round-trips through the desktop's own parsing.
    for (const std::string& program : awkward_program_paths()) {
        SCOPED_TRACE(program);
        ASSERT_TRUE(set_run_at_logon(true, program));
        const std::string entry = autostart_entry_path();
        EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "' >/dev/null").c_str()), 0);
        EXPECT_EQ(programs_of_commands("desktop", entry), std::vector<std::string>{program});
    }
}

TEST_F(autostart_test, a_linked_entry_is_written_through_to_its_target) {
    // Dotfile managers keep the entry elsewhere and link it in.
    const std::string kept = (folder() / "dotfiles-quenderlock.desktop").string();
    write_text(kept, "[Desktop Entry]\nType=Application\nName=Old\nExec=old\n");
    std::filesystem::create_directories(config() + "/autostart");
    // The autostart entry is a symlink to a file outside the folder; setting must rewrite the
    // target's text and keep the link, as the two checks below show.
    std::filesystem::create_symlink(kept, autostart_entry_path());
    ASSERT_TRUE(set_run_at_logon(true, "/usr/bin/quenderlock"));
    EXPECT_TRUE(std::filesystem::is_symlink(autostart_entry_path()));
    EXPECT_NE(read_text(kept).find("Exec=\"/usr/bin/quenderlock\" /minimized\n"), std::string::npos) << read_text(kept);
}

TEST_F(autostart_test, a_hidden_entry_counts_as_off) {
    // After the entry is written directly, appending Hidden=true must make is_run_at_logon report
    // false even though the file is still there.
    ASSERT_TRUE(write_autostart_command("\"/usr/bin/quenderlock\" /minimized"));
    write_text(config() + "/autostart/quenderlock.desktop",
               read_text(config() + "/autostart/quenderlock.desktop") + "Hidden=true\n");
    EXPECT_FALSE(is_run_at_logon());
}

TEST_F(autostart_test, a_folder_that_cannot_be_made_is_reported) {
    // A plain file sits where XDG_CONFIG_HOME points, so the autostart folder beneath it cannot be
    // created and both calls must report failure.
    write_text(folder() / "blocker", "a file where the folder should be");
    ::setenv("XDG_CONFIG_HOME", (folder() / "blocker").c_str(), 1);
    EXPECT_FALSE(set_run_at_logon(true, "/usr/bin/quenderlock"));
    EXPECT_FALSE(is_run_at_logon());
}

TEST(exec_line, arguments_keep_shell_and_desktop_characters_literal) {
    // Each row pairs a raw argument with its expected quoted form: $, backtick, double quote and
    // backslash gain a backslash, and % is doubled, so /100%/q becomes "/100%%/q".
    struct row {
        const char* argument;
        const char* quoted;
    } rows[] = {
        {"/usr/bin/quenderlock", "\"/usr/bin/quenderlock\""},
        {"/a b/$HOME/`x`", "\"/a b/\\$HOME/\\`x\\`\""},
        {"/a\"b\\c", "\"/a\\\"b\\\\c\""},
        {"/100%/q", "\"/100%%/q\""},
    };
    for (const row& r : rows) EXPECT_EQ(quote_exec_argument(r.argument), r.quoted) << r.argument;
    // A backslash and a newline survive escaping followed by unescaping.
    EXPECT_EQ(unescape_entry_value(escape_entry_value("a\\b\nc")), "a\\b\nc");
}

TEST(exec_line, open_commands_become_exec_lines_with_the_file_field) {
    // The %1 placeholder, quoted or bare, becomes %f and the program path always comes out
    // double-quoted; an unmatched quote or a blank-only command gives a false result.
    EXPECT_EQ(exec_from_open_command("\"/opt/Q L/quenderlock\" \"%1\""), "\"/opt/Q L/quenderlock\" %f");
    EXPECT_EQ(exec_from_open_command("/usr/bin/q %1"), "\"/usr/bin/q\" %f");
    EXPECT_FALSE(exec_from_open_command("\"/usr/bin/q %1"));
    EXPECT_FALSE(exec_from_open_command("   "));
}

TEST_F(autostart_test, the_run_and_memory_keys_exist_other_keys_do_not) {
    // Only the run and memory-management keys are reported under local_machine; any other name is
    // absent.
    EXPECT_TRUE(regkey_exists(reg_root::local_machine, run_key));
    EXPECT_TRUE(regkey_exists(reg_root::local_machine, memory_management_key));
    EXPECT_FALSE(regkey_exists(reg_root::local_machine, "SOFTWARE\\Other"));
}

} // namespace
