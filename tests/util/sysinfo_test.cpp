/*
 * Tests varn32::sysinfo against a fixture tree used in place of the root folder, so the report is
 * built from known os-release, kernel, cpuinfo, meminfo and status files and from XDG browser
 * settings. Each test sets up a sysinfo object (source root, CPUID override, screen mode,
 * default-handler query) before detect(), which appends CRLF-ended "System:" lines that text()
 * returns. The fixture points the four XDG variables into the tree and restores them on teardown.
 * One test runs get_sysinfo on the real machine and checks only the shape of its lines.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include "temp_dir.h"
#include "varn32/sysinfo.h"
#include "varn32/system.h"

namespace {

// The decimal number that ends just before position end of text.
long number_before(const std::string& text, std::size_t end)
{
    // npos, which a failed find returns, gives -1, and so does a position with no digit just
    // before it. Otherwise the function walks back over the digits and parses them: for "x 512MB"
    // and the position of 'M' it returns 512.
    if (end == std::string::npos)
        return -1;
    std::size_t start = end;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        --start;
    return start == end ? -1 : std::stol(text.substr(start, end - start));
}

// A fixture tree standing for /: os-release, kernel release, cpuinfo, meminfo, the process's
// status and an XDG browser choice.
class SysinfoTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.mkdir("etc");
        root_.mkdir("proc/sys/kernel");
        root_.mkdir("proc/self");
        root_.write("etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n");
        root_.write("proc/sys/kernel/osrelease", "6.1.0-13-amd64\n");
        // Two processors are listed, and only the first one's model and clock reach the report,
        // with 1999.6 MHz rounded to 2000.
        root_.write("proc/cpuinfo", "processor\t: 0\nmodel name\t: AMD Athlon(tm) XP 2400+\ncpu MHz\t\t: 1999.6\n"
                                    "processor\t: 1\nmodel name\t: other\ncpu MHz\t\t: 800.0\n");
        // The report shows MemAvailable and MemTotal in whole MB: 307200 kB / 1024 = 300 and
        // 524288 / 1024 = 512. Swap used is SwapTotal minus SwapFree, 1024 kB, which gives 1MB of
        // 1024MB.
        root_.write("proc/meminfo", "MemTotal:         524288 kB\nMemFree:          100000 kB\n"
                                    "MemAvailable:     307200 kB\nSwapTotal:       1048576 kB\nSwapFree:         1047552 kB\n");
        root_.write("proc/self/status", "Name:\tx\nVmSize:\t  102400 kB\n");
        root_.mkdir("config");
        root_.mkdir("data/applications");
        // Each value is saved before it is overridden, with nullopt for an unset variable, so that
        // TearDown unsets it rather than setting it to empty.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"}) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (root_ / "etc/xdg").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (root_ / "usr/share").c_str(), 1);
        info_.set_source_root(root_.path());
        // An override of 0 sets no feature bits, so the CPU line carries no feature suffix.
        info_.set_cpuid_override(0);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    std::string text() const { return wstr_to_mbstr2(info_.text()); }

    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;

    temp_dir root_;
    varn32::sysinfo info_;
};

TEST_F(SysinfoTree, LineForms)
{
    root_.write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=firefox-esr.desktop;\n");
    root_.write("data/applications/firefox-esr.desktop", "[Desktop Entry]\nName=Firefox ESR\nExec=firefox\n");
    info_.set_screen({1024, 768, 32});
    info_.detect();
    const std::string expected_start =
        "System: Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-13-amd64)\r\n"
        "System: AMD Athlon(tm) XP 2400+ ~ 2000MHz\r\n"
        "System: Screen 1024x768x32\r\n"
        "System: Browser Firefox ESR\r\n"
        "System: Memory (Avail/Total)\r\n"
        "System: Phys.   300MB /  512MB\r\n";
    EXPECT_EQ(text().substr(0, expected_start.size()), expected_start);
    // The Virt. line is checked only for a positive number before "MB /", and the swap line must
    // end the text.
    const auto virt = text().find("\r\nSystem: Virt. ");
    ASSERT_NE(virt, std::string::npos);
    EXPECT_GT(number_before(text(), text().find("MB /", virt)), 0);
    const std::string swap = "\r\nSystem: Swap used     1MB / 1024MB";
    EXPECT_EQ(text().substr(text().size() - swap.size()), swap);
}

// The browser: the https handler the desktop names (xdg-mime, asked through the query), then
// the http one, then the mimeapps.list files; shown by its entry's Name, or by its id.
TEST_F(SysinfoTree, BrowserFromTheDesktopsDefaultHandler)
{
    root_.write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=lynx.desktop;\n");
    root_.write("data/applications/firefox-esr.desktop", "[Desktop Entry]\nName=Firefox ESR\nExec=firefox\n");
    root_.write("data/applications/lynx.desktop", "[Desktop Entry]\nName=Lynx\nExec=lynx\n");
    struct row {
        std::map<std::string, std::string> answers;   // what the desktop names per type
        const char* shown;
    };
    // Row one shows the https answer beating the http one, row two that a query answer beats
    // mimeapps.list, row three that an id with no desktop entry is shown without ".desktop", and
    // row four the fall-back to mimeapps.list.
    const row rows[] = {
        {{{"x-scheme-handler/https", "firefox-esr.desktop"}, {"x-scheme-handler/http", "lynx.desktop"}}, "Firefox ESR"},
        {{{"x-scheme-handler/http", "firefox-esr.desktop"}}, "Firefox ESR"},
        {{{"x-scheme-handler/https", "chromium.desktop"}}, "chromium"},   // no entry: its id
        {{}, "Lynx"},                                                     // the desktop has no answer
    };
    for (const row& r : rows) {
        // Each row gets a fresh object, because detect() adds to whatever an object already holds.
        varn32::sysinfo info;
        info.set_source_root(root_.path());
        info.set_cpuid_override(0);
        std::vector<std::string> asked;
        info.set_default_handler_query([&](const std::string& type) {
            asked.push_back(type);
            const auto found = r.answers.find(type);
            return found == r.answers.end() ? std::string() : found->second;
        });
        info.detect();
        const std::string t = wstr_to_mbstr2(info.text());
        EXPECT_NE(t.find(std::string("\r\nSystem: Browser ") + r.shown + "\r\n"), std::string::npos) << t;
        // In every row https is asked before anything else.
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0], "x-scheme-handler/https");
    }
    // Nothing set anywhere: said so instead of an empty line.
    ::unlink((root_ / "config/mimeapps.list").c_str());
    // info_ has no query set, and once mimeapps.list is gone no file in the tree names a browser.
    info_.detect();
    EXPECT_NE(text().find("\r\nSystem: Browser (none set)\r\n"), std::string::npos) << text();
}

TEST_F(SysinfoTree, ThreeDNowBits)
{
    struct row { std::uint32_t edx; const char* suffix; bool plain, extended; };
    // EDX bit 31 alone gives the plain suffix and has_3dnow; bits 31 and 30 together (3 << 30)
    // also give the extended one.
    for (const row r : {row{0, " ~ 2000MHz\r\n", false, false}, row{1u << 31, " ~ 2000MHz (3DNow!)\r\n", true, false},
                        row{3u << 30, " ~ 2000MHz (3DNow!+)\r\n", true, true}}) {
        varn32::sysinfo info;
        info.set_source_root(root_.path());
        info.set_cpuid_override(r.edx);
        info.detect();
        const std::string t = wstr_to_mbstr2(info.text());
        EXPECT_NE(t.find(r.suffix), std::string::npos) << t;
        EXPECT_EQ(info.has_3dnow(), r.plain);
        EXPECT_EQ(info.has_ext_3dnow(), r.extended);
    }
}

TEST_F(SysinfoTree, MissingSourcesAndFallbacks)
{
    // Without a "cpu MHz" line the clock comes from elsewhere, and its number is checked only on
    // x86 builds. Without os-release the system is named plain Linux, and without meminfo the
    // Memory lines are dropped.
    root_.write("proc/cpuinfo", "processor\t: 0\nmodel name\t: Unclocked CPU\n");   // clock measured
    ::unlink((root_ / "etc/os-release").c_str());
    ::unlink((root_ / "proc/meminfo").c_str());
    info_.detect();
    const std::string t = text();
    EXPECT_EQ(t.rfind("System: Linux (Kernel 6.1.0-13-amd64)\r\nSystem: Unclocked CPU ~ ", 0), 0u) << t;
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_GT(number_before(t, t.find("MHz")), 0);
#endif
    EXPECT_EQ(t.find("Screen"), std::string::npos);   // no mode given
    EXPECT_NE(t.find("\r\nSystem: Browser "), std::string::npos);
    EXPECT_EQ(t.find("Memory"), std::string::npos);
}

TEST_F(SysinfoTree, DetectTwiceAppends)
{
    // A second detect() on the same object appends a second copy of the lines, so the text doubles
    // exactly.
    info_.detect();
    const std::string once = text();
    info_.detect();
    EXPECT_EQ(text(), once + once);
}

TEST(Sysinfo, OnThisMachine)
{
    // Only the shape is checked on the real machine: the text starts with "System: ", the given
    // screen mode appears, and there is a Phys. memory line.
    const std::string t = wstr_to_mbstr2(get_sysinfo(varn32::screen_mode{800, 600, 24}));
    EXPECT_EQ(t.rfind("System: ", 0), 0u);
    EXPECT_NE(t.find("\r\nSystem: Screen 800x600x24"), std::string::npos);
    EXPECT_NE(t.find("\r\nSystem: Phys. "), std::string::npos);
}

} // namespace
