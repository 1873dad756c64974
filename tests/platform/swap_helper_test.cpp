// The swap-wiping helper on swap-formatted image files (never on this machine's swap).
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "active_swaps.h"
#include "scratch_folder.h"
#include "xdg_sandbox.h"

namespace {

const std::string uuid = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";

std::string helper() {
    const char* bin = std::getenv("QL_BIN_DIR");
    return std::string(bin ? bin : ".") + "/quenderlock-swapwipe";
}

int run(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string probe(const std::string& image, const char* tag) {
    return first_line("PATH=$PATH:/usr/sbin:/sbin blkid -p -o value -s " + std::string(tag) + " '" + image + "'");
}

// A 2 MiB swap image whose pages after the header hold data that must go.
std::string swap_image(const scratch_folder& folder) {
    const std::string image = (folder / "swap.img").string();
    write_text(image, std::string(2 << 20, '\xAB'));
    if (run("PATH=$PATH:/usr/sbin:/sbin mkswap -U " + uuid + " -L secretswap '" + image + "'") != 0) return {};
    return image;
}

TEST(swap_helper, wipes_the_area_and_keeps_its_uuid_and_label) {
    scratch_folder folder;
    const std::string image = swap_image(folder);
    if (image.empty()) GTEST_SKIP() << "mkswap is not available";
    ASSERT_NE(read_text(image).find('\xAB'), std::string::npos);

    ASSERT_EQ(run("'" + helper() + "' '" + image + "'"), 0);
    EXPECT_EQ(probe(image, "TYPE"), "swap");
    EXPECT_EQ(probe(image, "UUID"), uuid);
    EXPECT_EQ(probe(image, "LABEL"), "secretswap");
    const std::string after = read_text(image);
    EXPECT_EQ(after.size(), std::size_t(2 << 20));
    EXPECT_EQ(after.find('\xAB'), std::string::npos) << "old swap contents survived";
    EXPECT_EQ(after.substr(4096), std::string(after.size() - 4096, '\0'));
}

TEST(swap_helper, refuses_anything_without_a_swap_signature) {
    scratch_folder folder;
    const std::string data = (folder / "data.img").string();
    const std::string content(1 << 20, 'd');
    write_text(data, content);
    EXPECT_NE(run("'" + helper() + "' '" + data + "'"), 0);
    EXPECT_EQ(read_text(data), content);

    const std::string image = swap_image(folder);
    if (image.empty()) GTEST_SKIP() << "mkswap is not available";
    std::filesystem::create_symlink(image, folder / "link.img");
    EXPECT_NE(run("'" + helper() + "' '" + (folder / "link.img").string() + "'"), 0) << "a link is not followed";
    EXPECT_NE(read_text(image).find('\xAB'), std::string::npos);
    EXPECT_NE(run("'" + helper() + "' '" + folder.path().string() + "'"), 0);
}

TEST(swap_helper, at_shutdown_does_nothing_once_the_unit_is_gone) {
    if (std::filesystem::exists("/etc/systemd/system/quenderlock-swapwipe.service"))
        GTEST_SKIP() << "the unit is installed on this machine";
    scratch_folder folder;
    const std::string image = swap_image(folder);
    if (image.empty()) GTEST_SKIP() << "mkswap is not available";
    EXPECT_EQ(run("'" + helper() + "' --at-shutdown '" + image + "'"), 0);
    EXPECT_NE(read_text(image).find('\xAB'), std::string::npos);
}

TEST(swap_helper, reads_the_kernels_swap_table_with_escaped_names) {
    scratch_folder folder;
    write_text(folder / "swaps",
               "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n"
               "/dev/sda2                               partition\t1000\t0\t-2\n"
               "/swap\\040file                           file\t\t1000\t0\t-3\n");
    EXPECT_EQ(active_swap_areas((folder / "swaps").string()), (std::vector<std::string>{"/dev/sda2", "/swap file"}));
}

} // namespace
