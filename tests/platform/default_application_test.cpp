// The desktop's default application for a type, asked of xdg-mime under a private XDG tree.
#include <filesystem>

#include "varn32reg/default_application.h"
#include "xdg_sandbox.h"

// Adds nothing to xdg_sandbox; its config(), data() and folder() give the tree the tests write
// into.
class DefaultApplication : public xdg_sandbox {};

TEST_F(DefaultApplication, NamesTheEntryTheUserChoseAndNothingElse) {
    // The answer comes from xdg-mime, so without it on the shell's path the test is skipped.
    if (first_line("command -v xdg-mime").empty()) GTEST_SKIP() << "no xdg-mime";
    std::filesystem::create_directories(config());
    std::filesystem::create_directories(data() + "/applications");
    // With no mimeapps.list naming a handler, the answer is empty.
    EXPECT_EQ(varn32reg::default_application("x-scheme-handler/https"), "");

    // A default in mimeapps.list plus a matching desktop file under data()/applications is what
    // makes xdg-mime name the entry.
    write_text(config() + "/mimeapps.list", "[Default Applications]\nx-scheme-handler/https=firefox-esr.desktop;\n");
    write_text(data() + "/applications/firefox-esr.desktop",
               "[Desktop Entry]\nType=Application\nName=Firefox ESR\nExec=firefox %u\nMimeType=x-scheme-handler/https;\n");
    EXPECT_EQ(varn32reg::default_application("x-scheme-handler/https"), "firefox-esr.desktop");
}

// A tool that cannot be started, or answers something that is no desktop-file id: no answer.
TEST_F(DefaultApplication, NoToolOrAStrangeAnswerGivesNothing) {
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::string bin = (folder() / "bin").string();
    std::filesystem::create_directories(bin);
    ::setenv("PATH", bin.c_str(), 1);
    EXPECT_EQ(varn32reg::default_application("x-scheme-handler/https"), "");
    write_text(bin + "/xdg-mime", "#!/bin/sh\necho /usr/bin/evil\n");
    // owner_all makes the script runnable; it answers with a path, which is refused.
    std::filesystem::permissions(bin + "/xdg-mime", std::filesystem::perms::owner_all);
    EXPECT_EQ(varn32reg::default_application("x-scheme-handler/https"), "");
    write_text(bin + "/xdg-mime", "#!/bin/sh\nprintf 'lynx.desktop  \\nsecond line\\n'\n");
    // Only the first line counts and trailing blanks are trimmed, so "lynx.desktop  " gives
    // lynx.desktop.
    EXPECT_EQ(varn32reg::default_application("x-scheme-handler/https"), "lynx.desktop");
    ::setenv("PATH", old_path.c_str(), 1);
}
