#include "varn32reg/swap_wipe_unit.h"

#include <filesystem>

#include "xdg_sandbox.h"

using namespace varn32reg;

namespace {

// The unit is installed into a system image folder, never into this machine's /etc.
TEST(swap_wipe_unit, installs_enables_and_removes_under_a_system_image) {
    scratch_folder image;
    const std::string root = image.path().string();
    const std::string helper = "/usr/lib/quenderlock/quenderlock swapwipe";
    ASSERT_FALSE(is_clear_swap_at_shutdown(root));

    ASSERT_TRUE(set_clear_swap_at_shutdown(true, helper, root));
    EXPECT_TRUE(is_clear_swap_at_shutdown(root));
    const std::string unit = read_text(swap_wipe_unit_path(root));
    EXPECT_NE(unit.find("ExecStop=\"/usr/lib/quenderlock/quenderlock swapwipe\" --at-shutdown\n"), std::string::npos);

    ASSERT_TRUE(set_clear_swap_at_shutdown(false, helper, root));
    EXPECT_FALSE(is_clear_swap_at_shutdown(root));
    EXPECT_FALSE(std::filesystem::exists(swap_wipe_unit_path(root)));
    EXPECT_FALSE(set_clear_swap_at_shutdown(true, "relative/helper", root));
    EXPECT_FALSE(is_clear_swap_at_shutdown(root));
}

TEST(swap_wipe_unit, the_unit_text_passes_systemd_analyze_verify) {
    if (std::system("command -v systemd-analyze >/dev/null 2>&1") != 0) GTEST_SKIP() << "no systemd-analyze";
    scratch_folder folder;
    const std::string helper = (folder / "swap helper").string();
    write_text(helper, "#!/bin/sh\n");
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    const std::string unit = (folder / swap_wipe_unit_name).string();
    write_text(unit, swap_wipe_unit_text(helper));
    const std::string output = first_line("systemd-analyze verify --man=no '" + unit + "' 2>&1; echo rc=$?");
    EXPECT_EQ(output, "rc=0");
}

} // namespace
