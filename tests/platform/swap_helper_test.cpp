// The swap-wiping helper on swap-formatted image files in the test's own folder (never on this
// machine's swap), with the system's tables of swap areas written by the test.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "scratch_folder.h"
#include "swap_area.h"
#include "swap_lists.h"
#include "xdg_sandbox.h"

namespace {

// The UUID handed to mkswap, read back through blkid after a wipe to show that the header page
// still names the same area.
const std::string uuid = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";
// Header row of the kernel's swap table; SetUp writes it alone, so the helper sees no area in use
// unless a test appends a row.
const std::string swaps_title = "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n";

std::string helper() {
    // QL_BIN_DIR when set, otherwise the current folder, so the built helper is found wherever the
    // build put it.
    const char* bin = std::getenv("QL_BIN_DIR");
    return std::string(bin ? bin : ".") + "/quenderlock-swapwipe";
}

int run(const std::string& command) {
    // Output is thrown away and only the exit code kept; a command ended by a signal gives -1,
    // which the nonzero checks count as a refusal.
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string probe(const std::string& image, const char* tag) {
    // -p makes blkid probe the image itself rather than answer from a cache; the sbin folders are
    // added because blkid may live there.
    return first_line("PATH=$PATH:/usr/sbin:/sbin blkid -p -o value -s " + std::string(tag) + " '" + image + "'");
}

// A 2 MiB swap image whose pages after the header hold data that must go.
std::string swap_image(const scratch_folder& folder, const std::string& name = "swap.img") {
    const std::string image = (folder / name).string();
    // The whole file is 0xAB before mkswap writes its header, so the pages from 4096 on still hold
    // 0xAB and any byte a wipe misses shows.
    write_text(image, std::string(2 << 20, '\xAB'));
    // An empty path tells callers that mkswap failed, and they turn it into a skip.
    if (run("PATH=$PATH:/usr/sbin:/sbin mkswap -U " + uuid + " -L secretswap '" + image + "'") != 0) return {};
    return image;
}

// 1 MiB of data that happens to carry a swap signature (magic and version) and nothing else of
// a swap area: its page count is not its size's.
std::string magic_only(const scratch_folder& folder) {
    std::string data(1 << 20, 'r');
    // 1 MiB holds 256 pages of 4096 bytes, so a header claiming last page 7777 cannot describe
    // this file.
    const std::uint32_t version = 1, last_page = 7777;
    std::memcpy(data.data() + 1024, &version, 4);
    std::memcpy(data.data() + 1028, &last_page, 4);
    // The ten signature bytes end the first 4096-byte page, where a swap header keeps them.
    std::memcpy(data.data() + 4096 - 10, "SWAPSPACE2", 10);
    const std::string path = (folder / "data.bin").string();
    write_text(path, data);
    return path;
}

class swap_helper : public ::testing::Test {
protected:
    void SetUp() override {
        // Also called per row by the table-driven test to reset both tables; the fstab holds only
        // a comment, so no entry names any file.
        write_text(swaps, swaps_title);
        write_text(fstab, "# nothing\n");
    }
    // The helper with the test's tables standing in for the system's.
    int wipe(const std::string& area, const std::string& extra = {}) {
        // extra goes in unquoted so that a flag such as --at-shutdown can be passed; --swaps and
        // --fstab point the helper at the test's files instead of the system's.
        return run("'" + helper() + "' " + extra + " --swaps '" + swaps.string() + "' --fstab '" + fstab.string() + "' '" +
                   area + "'");
    }
    scratch_folder folder;
    // Both paths are built from folder, which must stay declared first, since members are
    // initialised in declaration order.
    std::filesystem::path swaps = folder / "swaps", fstab = folder / "fstab";
};

TEST_F(swap_helper, wipes_the_area_and_keeps_its_header_page) {
    const std::string image = swap_image(folder);
    if (image.empty()) GTEST_SKIP() << "mkswap is not available";
    const std::string before = read_text(image);
    // Guards the test itself: if mkswap had cleared the data pages, the zero check below would
    // prove nothing.
    ASSERT_NE(before.find('\xAB', 4096), std::string::npos);

    ASSERT_EQ(wipe(image), 0);
    EXPECT_EQ(probe(image, "TYPE"), "swap");
    EXPECT_EQ(probe(image, "UUID"), uuid);
    EXPECT_EQ(probe(image, "LABEL"), "secretswap");
    const std::string after = read_text(image);
    EXPECT_EQ(after.size(), std::size_t(2 << 20));
    EXPECT_EQ(after.substr(0, 4096), before.substr(0, 4096)) << "the header page is kept as it was";
    EXPECT_EQ(after.substr(4096), std::string(after.size() - 4096, '\0')) << "old swap contents survived";
}

TEST_F(swap_helper, an_interrupted_wipe_leaves_an_area_still_found_as_swap) {
    const std::string image = swap_image(folder);
    if (image.empty()) GTEST_SKIP() << "mkswap is not available";
    const std::string before = read_text(image);
    // This test calls wipe_swap_area in its own process rather than the helper, so it can cap how
    // much the wipe may write.
    const int fd = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    swap_signature signature;
    ASSERT_TRUE(read_swap_signature(fd, signature));
    // Writes past the first chunk fail, as a wipe cut short leaves the area.
    rlimit kept{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &kept), 0);
    rlimit cut = kept;
    // The cap allows 4096 + 1048576 bytes, the header page plus one 1 MiB chunk, so the write of
    // the next chunk of the 2 MiB image fails.
    cut.rlim_cur = 4096 + (1 << 20);
    // With SIGXFSZ ignored, a write past the cap fails with an error instead of killing the test;
    // the limit and the handler are both put back right after.
    const auto kept_signal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cut), 0);
    const std::string failure = wipe_swap_area(fd, signature);
    ::setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, kept_signal);
    EXPECT_NE(failure.find("writing zeros"), std::string::npos) << "cut short: " << failure;
    ::close(fd);
    const std::string after = read_text(image);
    EXPECT_EQ(after.substr(0, 4096), before.substr(0, 4096));
    // The first chunk is zeroed and the header is untouched, so blkid still finds swap with the
    // same UUID.
    EXPECT_EQ(after.substr(4096, 1 << 20), std::string(1 << 20, '\0')) << "the first chunk was written";
    EXPECT_EQ(probe(image, "TYPE"), "swap");
    EXPECT_EQ(probe(image, "UUID"), uuid);
}

TEST_F(swap_helper, the_magic_alone_is_not_enough) {
    const std::string data = magic_only(folder);
    const std::string content = read_text(data);
    // Signature only, no matching page count, and named in neither table: the helper must refuse
    // and leave every byte as it was.
    EXPECT_NE(wipe(data), 0);
    EXPECT_EQ(read_text(data), content) << "a stray signature in data was taken for swap";

    // The same bytes, known to the system as swap, are wiped: by fstab, or by the kernel's table.
    struct row {
        const char* what;
        std::filesystem::path* table;
        std::string text;
    } rows[] = {
        {"set up in fstab", &fstab, "# swap\n" + data + " none swap sw 0 0\n"},
        {"in use", &swaps, swaps_title + data + "  file  1020  0  -2\n"},
    };
    // Each row starts over: SetUp resets both tables and the file gets its bytes back, then a
    // single table names the file, and that alone must make the helper wipe it.
    for (const row& r : rows) {
        SetUp();
        write_text(data, content);
        write_text(*r.table, r.text);
        EXPECT_EQ(wipe(data), 0) << r.what;
        const std::string after = read_text(data);
        EXPECT_EQ(after.substr(0, 4096), content.substr(0, 4096)) << r.what;
        EXPECT_EQ(after.substr(4096), std::string(after.size() - 4096, '\0')) << r.what;
    }
}

TEST_F(swap_helper, refuses_anything_without_a_swap_signature) {
    const std::string data = (folder / "plain.img").string();
    const std::string content(1 << 20, 'd');
    write_text(data, content);
    // fstab names the plain file as swap, but the file carries no signature, so the helper must
    // still refuse.
    write_text(fstab, data + " none swap sw 0 0\n");
    EXPECT_NE(wipe(data), 0) << "fstab alone does not make data swap";
    EXPECT_EQ(read_text(data), content);

    const std::string image = swap_image(folder);
    if (image.empty()) GTEST_SKIP() << "mkswap is not available";
    std::filesystem::create_symlink(image, folder / "link.img");
    // A symlink to a real swap image is refused, and the image keeps its 0xAB data.
    EXPECT_NE(wipe((folder / "link.img").string()), 0) << "a link is not followed";
    EXPECT_NE(read_text(image).find('\xAB', 4096), std::string::npos);
    // A folder is refused as well.
    EXPECT_NE(wipe(folder.path().string()), 0);
}

TEST_F(swap_helper, at_shutdown_does_nothing_once_the_unit_is_gone) {
    // Skipped where the unit file exists on this machine, because the case needs it absent; then
    // --at-shutdown exits 0 and the data pages keep their 0xAB.
    if (std::filesystem::exists("/etc/systemd/system/quenderlock-swapwipe.service"))
        GTEST_SKIP() << "the unit is installed on this machine";
    const std::string image = swap_image(folder);
    if (image.empty()) GTEST_SKIP() << "mkswap is not available";
    EXPECT_EQ(wipe(image, "--at-shutdown"), 0);
    EXPECT_NE(read_text(image).find('\xAB', 4096), std::string::npos);
}

TEST(swap_lists, reads_the_kernels_swap_table_with_escaped_names) {
    scratch_folder folder;
    // In the second name, \040 is the octal escape for a space, which the reader must turn back
    // into "/swap file".
    write_text(folder / "swaps", swaps_title +
                                     "/dev/sda2                               partition\t1000\t0\t-2\n"
                                     "/swap\\040file                           file\t\t1000\t0\t-3\n");
    EXPECT_EQ(active_swap_areas((folder / "swaps").string()), (std::vector<std::string>{"/dev/sda2", "/swap file"}));
}

TEST(swap_lists, reads_the_swap_entries_of_fstab) {
    scratch_folder folder;
    write_text(folder / "fstab",
               "# <file system> <mount point> <type> <options> <dump> <pass>\n"
               "UUID=0a3407de-014b-458b-b5c1-848e92a327a3 /     ext4 defaults 0 1\n"
               "UUID=1b4e28ba-2fa1-11d2-883f-0016d3cca427 none  swap sw       0 0\n"
               "  LABEL=\"swap2\" none swap sw 0 0\n"
               "PARTUUID=5e0c1f6a-01 none swap sw 0 0\n"
               "PARTLABEL=swap none swap sw 0 0\n"
               "/swap\\040file none swap defaults 0 0\n"
               "#/old.swap none swap sw 0 0\n"
               "/dev/sdb1 /data swap-like sw 0 0\n"
               "UUID=../../etc none swap sw 0 0\n"
               "broken-line\n");
    // Only lines whose type field is exactly swap count. UUID=, LABEL=, PARTUUID= and PARTLABEL=
    // map to /dev/disk/by-* paths, with quotes and leading blanks dropped. Commented, short and
    // swap-like lines are skipped, and so is the climbing UUID=../../etc.
    EXPECT_EQ(configured_swap_areas((folder / "fstab").string()),
              (std::vector<std::string>{"/dev/disk/by-uuid/1b4e28ba-2fa1-11d2-883f-0016d3cca427",
                                        "/dev/disk/by-label/swap2", "/dev/disk/by-partuuid/5e0c1f6a-01", "/dev/disk/by-partlabel/swap",
                                        "/swap file"}));
}

} // namespace
