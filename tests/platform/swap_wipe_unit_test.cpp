/*
 * Tests the code that installs, enables and removes a systemd unit that runs the swap-wiping
 * helper with --at-shutdown, always under a scratch folder used as a system image root.
 * set_clear_swap_at_shutdown writes or deletes the unit under that root, and
 * is_clear_swap_at_shutdown reports whether it is set. swap_helper_refusal decides beforehand
 * whether the named helper may be used, and any refusal blocks the install. The switch run through
 * pkexec and the shipped polkit policy are checked through the built programs found via
 * QL_BIN_DIR. The unit text itself goes through systemd-analyze.
 */
#include "varn32reg/swap_wipe_unit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "xdg_sandbox.h"

using namespace varn32reg;

namespace {

namespace fs = std::filesystem;

// An executable helper at path inside the system image root, in folders of mode 0755.
void place_helper(const std::string& root, const std::string& path) {
    fs::create_directories(fs::path(root + path).parent_path());
    // Each folder from the helper's parent up to, but not including, / gets mode 0755, whatever
    // the umask left, so none is writable by group or others.
    for (fs::path folder = fs::path(path).parent_path(); folder != folder.root_path(); folder = folder.parent_path())
        fs::permissions(root + folder.string(), fs::perms(0755));
    write_text(root + path, "#!/bin/sh\n");
    // A shebang-only script with mode 0755: executable, and writable by its owner alone.
    fs::permissions(root + path, fs::perms(0755));
}

std::string output_of(const std::string& command) {
    std::string out;
    // stderr is merged and rc=N is appended with no separator, so "rc=0" alone means a silent
    // success, and a usage line reads "...\nrc=2"; -1 marks an end by signal.
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        const int status = ::pclose(pipe);
        out += "rc=" + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return out;
}

// The unit is installed into a system image folder, never into this machine's /etc.
TEST(swap_wipe_unit, installs_enables_and_removes_under_a_system_image) {
    scratch_folder image;
    const std::string root = image.path().string();
    // The space in the path checks that the unit quotes the helper in ExecStop.
    const std::string helper = "/usr/lib/quenderlock/quenderlock swapwipe";
    place_helper(root, helper);
    ASSERT_FALSE(is_clear_swap_at_shutdown(root));

    ASSERT_TRUE(set_clear_swap_at_shutdown(true, helper, root));
    EXPECT_TRUE(is_clear_swap_at_shutdown(root));
    const std::string unit = read_text(swap_wipe_unit_path(root));
    EXPECT_NE(unit.find("ExecStop=\"/usr/lib/quenderlock/quenderlock swapwipe\" --at-shutdown\n"), std::string::npos);

    ASSERT_TRUE(set_clear_swap_at_shutdown(false, helper, root));
    EXPECT_FALSE(is_clear_swap_at_shutdown(root));
    EXPECT_FALSE(std::filesystem::exists(swap_wipe_unit_path(root)));
    // A relative helper path is refused, and nothing is installed.
    EXPECT_FALSE(set_clear_swap_at_shutdown(true, "relative/helper", root));
    EXPECT_FALSE(is_clear_swap_at_shutdown(root));
}

// The helper runs as root at every shutdown: a file or folder someone else could change is
// refused, and nothing is installed.
TEST(swap_wipe_unit, only_a_helper_that_only_root_can_change_is_named) {
    const std::string helper = "/usr/lib/quenderlock/quenderlock-swapwipe";
    const struct {
        const char* name;
        std::function<void(const std::string& root)> spoil;
        const char* reason;
    } cases[] = {
        {"missing", [&](const std::string& root) { fs::remove(root + helper); }, "not an executable file"},
        {"folder others can write", [](const std::string& root) { fs::permissions(root + "/usr/lib", fs::perms(0777)); },
         "can change the folder"},
        {"folder of another user", [](const std::string& root) { ASSERT_EQ(::chown((root + "/usr").c_str(), 65534, 0), 0); },
         "can change the folder"},
        {"file group can write", [&](const std::string& root) { fs::permissions(root + helper, fs::perms(0775)); },
         "can change it"},
        {"file of another user", [&](const std::string& root) { ASSERT_EQ(::chown((root + helper).c_str(), 65534, 0), 0); },
         "can change it"},
        {"a link", [&](const std::string& root) {
             fs::rename(root + helper, root + helper + ".real");
             fs::create_symlink(root + helper + ".real", root + helper);
         }, "not an executable file"},
        {"a link among the folders", [](const std::string& root) {
             fs::rename(root + "/usr/lib", root + "/usr/lib.real");
             fs::create_symlink(root + "/usr/lib.real", root + "/usr/lib");
         }, "not a plain folder"},
    };
    {
        scratch_folder image;
        place_helper(image.path().string(), helper);
        // A correct placement gives an empty refusal; the relative path and the one through "..",
        // though both reach the same file, are refused.
        EXPECT_EQ(swap_helper_refusal(helper, image.path().string()), "");
        EXPECT_NE(swap_helper_refusal("usr/lib/quenderlock/quenderlock-swapwipe", image.path().string()), "");
        EXPECT_NE(swap_helper_refusal("/usr/lib/../lib/quenderlock/quenderlock-swapwipe", image.path().string()), "");
    }
    // Each case starts from a correct placement and spoils one thing. The refusal must carry the
    // common prefix and the case's reason, and enabling must fail without writing the unit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_folder image;
        const std::string root = image.path().string();
        place_helper(root, helper);
        c.spoil(root);
        const std::string refusal = swap_helper_refusal(helper, root);
        EXPECT_NE(refusal.find("The swap-wiping helper " + helper + " cannot be used: "), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
        EXPECT_FALSE(set_clear_swap_at_shutdown(true, helper, root));
        EXPECT_FALSE(fs::exists(swap_wipe_unit_path(root)));
    }
}

// The program run through pkexec: one fixed job, the installed helper, no folder of the
// caller's choosing when polkit runs it.
TEST(swap_wipe_unit, the_switch_run_through_polkit_does_one_fixed_thing) {
    const char* bin = std::getenv("QL_BIN_DIR");
    ASSERT_TRUE(bin) << "QL_BIN_DIR names the folder of the built programs";
    const std::string tool = std::string(bin) + "/quenderlock-swapswitch";
    scratch_folder image;
    const std::string root = image.path().string();

    EXPECT_EQ(output_of("'" + tool + "' sideways"), "usage: quenderlock-swapswitch on|off [--root FOLDER]\nrc=2");
    // pkexec sets PKEXEC_UID for the program it runs; with it present, --root is refused with exit
    // 2, so a caller raised through polkit cannot choose the folder.
    EXPECT_EQ(output_of("PKEXEC_UID=1000 '" + tool + "' on --root '" + root + "'"),
              "quenderlock-swapswitch: --root is not taken through pkexec\nrc=2");
    // No helper installed in the image: refused, with the reason.
    EXPECT_EQ(output_of("'" + tool + "' on --root '" + root + "'"),
              swap_helper_refusal(QL_SWAPWIPE_HELPER, root) + "\nrc=3");
    EXPECT_FALSE(is_clear_swap_at_shutdown(root));

    place_helper(root, QL_SWAPWIPE_HELPER);
    // Once the helper sits at the built-in QL_SWAPWIPE_HELPER path, "on" succeeds silently and the
    // unit names that path.
    EXPECT_EQ(output_of("'" + tool + "' on --root '" + root + "'"), "rc=0");
    EXPECT_TRUE(is_clear_swap_at_shutdown(root));
    EXPECT_NE(read_text(swap_wipe_unit_path(root)).find(std::string("ExecStop=\"") + QL_SWAPWIPE_HELPER + "\" --at-shutdown"),
              std::string::npos);
    EXPECT_EQ(output_of("'" + tool + "' off --root '" + root + "'"), "rc=0");
    EXPECT_FALSE(is_clear_swap_at_shutdown(root));
}

// The polkit action shipped with the package: valid against polkit's DTD, and it lets pkexec
// run the installed switch only, with the administrator's password.
TEST(swap_wipe_unit, the_polkit_action_is_valid_and_names_the_installed_switch) {
    const char* bin = std::getenv("QL_BIN_DIR");
    ASSERT_TRUE(bin);
    const std::string policy = std::string(bin) + "/org.quenderlock.swapswitch.policy";
    const char* dtd = "/usr/share/polkit-1/policyconfig-1.dtd";
    if (!fs::exists(dtd)) GTEST_SKIP() << "polkit's DTD is not installed";
    // xmllint with --noout prints nothing for a valid file, so the whole output is just rc=0.
    EXPECT_EQ(output_of(std::string("xmllint --noout --dtdvalid ") + dtd + " '" + policy + "'"), "rc=0");
    const std::string text = read_text(policy);
    EXPECT_NE(text.find("<action id=\"org.quenderlock.swapswitch\">"), std::string::npos);
    // pkexec matches the program it runs against this exec.path annotation, so it must equal the
    // switch's installed path.
    EXPECT_NE(text.find(std::string("<annotate key=\"org.freedesktop.policykit.exec.path\">") + QL_SWAPSWITCH_PATH +
                        "</annotate>"),
              std::string::npos)
        << text;
    // Every kind of session needs the administrator's password; an active session may keep the
    // authorisation for a while (auth_admin_keep).
    for (const char* rule : {"<allow_any>auth_admin</allow_any>", "<allow_inactive>auth_admin</allow_inactive>",
                             "<allow_active>auth_admin_keep</allow_active>"})
        EXPECT_NE(text.find(rule), std::string::npos) << rule;
}

TEST(swap_wipe_unit, the_unit_text_passes_systemd_analyze_verify) {
    if (std::system("command -v systemd-analyze >/dev/null 2>&1") != 0) GTEST_SKIP() << "no systemd-analyze";
    scratch_folder folder;
    // A space in the helper's path, so systemd-analyze also sees how the unit quotes it.
    const std::string helper = (folder / "swap helper").string();
    write_text(helper, "#!/bin/sh\n");
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    const std::string unit = (folder / swap_wipe_unit_name).string();
    write_text(unit, swap_wipe_unit_text(helper));
    // stderr of verify is merged and the echo runs after it, so any message verify prints comes
    // first and the first line is no longer rc=0.
    const std::string output = first_line("systemd-analyze verify --man=no '" + unit + "' 2>&1; echo rc=$?");
    EXPECT_EQ(output, "rc=0");
}

} // namespace
