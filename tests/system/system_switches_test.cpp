/*
 * Tests the three system switches against a sandboxed XDG environment: start at logon, clearing
 * swap at shutdown, and the association of encrypted files. The fixture gives the program a path
 * that contains a space, so the checks also cover quoting in the autostart command and in the
 * desktop entry's Exec line. Message boxes are collected in messages, and several tests require
 * that nothing was shown.
 */
#include <filesystem>

#include "gui_test_support.h"
#include "program/drp_association.h"
#include "program/system_switches.h"
#include "varn32reg/autostart.h"
#include "varn32reg/swap_wipe_unit.h"
#include "xdg_sandbox.h"

namespace {

// Compared as a whole against what was shown, so the wording must stay exactly as written here.
const QString logon_failure =
    QStringLiteral("Unable to set 'Start program at logon'. You may not have permission to do so.");

class SystemSwitches : public xdg_sandbox {
protected:
    void SetUp() override
    {
        xdg_sandbox::SetUp();
        // The space in the folder name is what makes the quoted forms in the autostart command and
        // the Exec line checks meaningful.
        g.paths.program_folder = u"/opt/Quender Lock/";
        g.paths.program_file = u"/opt/Quender Lock/quenderlock";
    }
    program_state state;
    // Binds into state, so it must be declared after state; members initialise in declaration
    // order.
    globals_singleton& g = state.g();
    message_box_log messages;
};

TEST_F(SystemSwitches, StartAtLogonFollowsTheOptionAndReadsBackTheEntry)
{
    g.options.start_at_logon = true;
    // With false, the switch applies the option: the entry it writes carries the quoted program
    // path and /minimized.
    start_at_logon_switch(false);
    EXPECT_TRUE(g.options.start_at_logon);
    EXPECT_EQ(varn32reg::autostart_command(), "\"/opt/Quender Lock/quenderlock\" /minimized");

    g.options.start_at_logon = false;
    // With true, the option is taken from the system, and the entry written above still exists, so
    // it comes back true.
    start_at_logon_switch(true);
    EXPECT_TRUE(g.options.start_at_logon) << "reading takes the system's state";

    g.options.start_at_logon = false;
    start_at_logon_switch(false);
    EXPECT_FALSE(g.options.start_at_logon);
    EXPECT_FALSE(std::filesystem::exists(varn32reg::autostart_entry_path()));
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(SystemSwitches, AStartAtLogonThatCannotBeWrittenSaysSoAndStaysOff)
{
    // A plain file used as the config home leaves no folder to create under it, so writing the
    // entry must fail.
    write_text(folder() / "blocker", "");
    ::setenv("XDG_CONFIG_HOME", (folder() / "blocker").c_str(), 1);
    g.options.start_at_logon = true;
    start_at_logon_switch(false);
    EXPECT_TRUE(messages.saw(logon_failure));
    EXPECT_FALSE(g.options.start_at_logon);
}

TEST_F(SystemSwitches, ANonAdministratorsSwapSwitchChangesNothing)
{
    // Reading the current system state first keeps the test independent of the machine. The option
    // is set to its opposite and must snap back unchanged.
    const bool before = varn32reg::is_clear_swap_at_shutdown();
    g.options.is_admin = false;
    g.options.pagefile_cleared = !before;
    clear_page_file_switch(false);
    EXPECT_EQ(g.options.pagefile_cleared, before);
    EXPECT_EQ(varn32reg::is_clear_swap_at_shutdown(), before);
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(SystemSwitches, TheDrpAssociationOpensEncryptedFilesWithTheProgram)
{
    ASSERT_FALSE(encrypted_files_associated());
    ASSERT_TRUE(associate_encrypted_files());
    EXPECT_TRUE(encrypted_files_associated());
    EXPECT_EQ(first_line("xdg-mime query default application/x-quenderlock-encrypted"), "quenderlock_file.desktop");
    const std::string entry = read_text(data() + "/applications/quenderlock_file.desktop");
    // The program path is quoted because of its space, and %f is where the desktop puts the file.
    EXPECT_NE(entry.find("Exec=\"/opt/Quender Lock/quenderlock\" %f\n"), std::string::npos) << entry;

    ASSERT_TRUE(dissociate_encrypted_files());
    EXPECT_FALSE(encrypted_files_associated());
    EXPECT_EQ(first_line("xdg-mime query default application/x-quenderlock-encrypted"), "");
}

} // namespace
