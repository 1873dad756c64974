// The user service for log off and shut down: its unit passes systemd-analyze verify, installing
// and removing it follows the list (with a systemctl of the test's own, never the real one), and
// its stop command, run as the service manager would run it, encrypts the folders listed for
// that end so that quenderlock-cli decrypts them to their originals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "program/encrypt_folders_file.h"
#include "program/exit_list_unit_switch.h"
#include "program/exit_run_record.h"
#include "program/globals_singleton.h"
#include "varn32/paths.h"
#include "scratch_folder.h"
#include "varn32/strings.h"

namespace fs = std::filesystem;

namespace {

std::string bin_dir()
{
    const char* dir = std::getenv("QL_BIN_DIR");
    return dir ? dir : "";
}

// A shell command's exit code and output.
int run(const std::string& command, std::string* output = nullptr)
{
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[512];
    std::string text;
    while (std::fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    if (output)
        *output = text;
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private config folder for the list and the unit, and the calls made to systemctl.
class ExitListUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The unit runs quenderlock-cli from the program's folder: here the built programs'.
        globals_.paths.program_folder = path_from_native(bin_dir() + "/");
        kept_config_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        ::setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
        set_exit_list_systemctl([this](const std::vector<std::string>& arguments) {
            std::string call;
            for (const std::string& a : arguments)
                call += (call.empty() ? "" : " ") + a;
            calls_.push_back(call);
            // No service manager here: the link is made without it.
            return 1;
        });
    }
    void TearDown() override
    {
        set_exit_list_systemctl({});
        ::setenv("XDG_CONFIG_HOME", kept_config_.c_str(), 1);
    }

    fs::path list_file() const { return scratch_ / "config/Quenderlock/encryptfolders.dat"; }

    // A folder with two files, one of them below.
    fs::path folder(const std::string& name)
    {
        const fs::path f = scratch_ / name;
        fs::create_directories(f / "sub");
        write_text(f / "letter.txt", "dear " + name + "\n");
        write_text(f / "sub/figures.csv", std::string(70000, 'x'));
        return f;
    }

    // An entry for folder with the password "end of day" and those ends.
    std::shared_ptr<quenderlock::_auto_folder_item> entry(const fs::path& f, bool exit, bool logoff, bool shutdown)
    {
        auto item = new_auto_folder_item(mbstr_to_wstr2(f.string()), 0);
        item->set_password_text(u"end of day");
        item->obfuscate = false;
        item->run_on_exit = exit;
        item->run_on_logoff = logoff;
        item->run_on_shutdown = shutdown;
        return item;
    }

    void save(auto_folder_list list)
    {
        fs::create_directories(list_file().parent_path());
        ASSERT_TRUE(save_encrypt_folders(mbstr_to_wstr2(list_file().string()), list).saved);
    }

    // The unit's stop command, run by a shell with a systemctl that says the system is in state.
    int stop_step(const std::string& state, std::string* output = nullptr)
    {
        const std::string unit = read_text(varn32reg::exit_list_unit_path());
        const std::size_t at = unit.find("ExecStop=");
        if (at == std::string::npos)
            return -1;
        const std::string command = unit.substr(at + 9, unit.find('\n', at) - at - 9);
        fs::create_directories(scratch_ / "bin");
        write_text(scratch_ / "bin/systemctl", "#!/bin/sh\necho " + state + "\n");
        fs::permissions(scratch_ / "bin/systemctl", fs::perms::owner_all);
        return run("PATH='" + (scratch_ / "bin").string() + "':\"$PATH\" " + command, output);
    }

    // Every file of f is encrypted and decrypts with the CLI to what it was.
    void expect_encrypted(const fs::path& f)
    {
        int plain = 0;
        for (const auto& e : fs::recursive_directory_iterator(f))
            if (e.is_regular_file() && e.path().extension() != ".drp")
                ++plain;
        EXPECT_EQ(plain, 0) << f;
        write_text(scratch_ / "password", "end of day\n");
        const fs::path out = scratch_ / "restored" / f.filename();
        fs::create_directories(out);
        EXPECT_EQ(run("'" + bin_dir() + "/quenderlock-cli' --quiet --password-file '" + (scratch_ / "password").string() +
                      "' --overwrite --output-dir '" + out.string() + "' --keep-tree '" + f.string() + "'"),
                  0);
        EXPECT_EQ(read_text(out / f.filename() / "letter.txt"), "dear " + f.filename().string() + "\n");
        EXPECT_EQ(read_text(out / f.filename() / "sub/figures.csv"), std::string(70000, 'x'));
    }
    bool untouched(const fs::path& f)
    {
        return fs::exists(f / "letter.txt") && fs::exists(f / "sub/figures.csv") &&
               !fs::exists(f / "letter.txt.drp");
    }

    globals_singleton globals_;
    scratch_folder scratch_;
    std::vector<std::string> calls_;

private:
    std::string kept_config_;
};

} // namespace

TEST_F(ExitListUnit, TheUnitPassesSystemdAnalyzeVerify)
{
    if (run("command -v systemd-analyze") != 0)
        GTEST_SKIP() << "systemd-analyze is not installed";
    ASSERT_FALSE(bin_dir().empty());
    const fs::path unit = scratch_ / "unit" / varn32reg::exit_list_unit_name;
    fs::create_directories(unit.parent_path());
    write_text(unit, varn32reg::exit_list_unit_text(bin_dir() + "/quenderlock-cli"));
    std::string output;
    EXPECT_EQ(run("systemd-analyze verify '" + unit.string() + "'", &output), 0) << output;
    // A program path with a blank stays one argument.
    EXPECT_NE(varn32reg::exit_list_unit_text("/opt/my apps/quenderlock-cli").find("ExecStop=\"/opt/my apps/quenderlock-cli\""),
              std::string::npos);
}

TEST_F(ExitListUnit, InstallingAndRemovingFollowsTheList)
{
    const fs::path f = folder("f");
    const struct {
        bool exit, logoff, shutdown;
        bool installed;
        std::vector<std::string> calls;
    } cases[] = {
        // Nothing installed and nothing needed: the service manager is not asked.
        {true, false, false, false, {}},
        {false, true, false, true, {"daemon-reload", "enable quenderlock-exit-list.service", "start quenderlock-exit-list.service"}},
        {true, false, false, false, {"disable quenderlock-exit-list.service", "daemon-reload"}},
        {false, false, true, true, {"daemon-reload", "enable quenderlock-exit-list.service", "start quenderlock-exit-list.service"}},
        // Installed already with the same text and enabled: left alone, no systemctl run (and never
        // stopped, which would run the list now).
        {true, true, true, true, {}},
        {true, false, false, false, {"disable quenderlock-exit-list.service", "daemon-reload"}},
    };
    for (const auto& c : cases) {
        calls_.clear();
        EXPECT_TRUE(follow_exit_list({entry(f, c.exit, c.logoff, c.shutdown)}));
        EXPECT_EQ(varn32reg::has_exit_list_unit(), c.installed);
        EXPECT_EQ(fs::exists(varn32reg::exit_list_unit_path()), c.installed);
        EXPECT_EQ(calls_, c.calls);
    }
    // A unit whose text is not this program's is written again, then enabled and started.
    ASSERT_TRUE(follow_exit_list({entry(f, false, true, false)}));
    const std::string text = read_text(varn32reg::exit_list_unit_path());
    write_text(varn32reg::exit_list_unit_path(), "[Unit]\n");
    calls_.clear();
    EXPECT_TRUE(follow_exit_list({entry(f, false, true, false)}));
    EXPECT_EQ(read_text(varn32reg::exit_list_unit_path()), text);
    EXPECT_EQ(calls_, (std::vector<std::string>{"daemon-reload", "enable quenderlock-exit-list.service",
                                                "start quenderlock-exit-list.service"}));
    // The unit is in the user's own folder, never anywhere else.
    EXPECT_EQ(varn32reg::exit_list_unit_path(), (scratch_ / "config/systemd/user/quenderlock-exit-list.service").string());
}

TEST_F(ExitListUnit, TheStopCommandEncryptsTheFoldersForThatEnd)
{
    ASSERT_FALSE(bin_dir().empty());
    const fs::path logoff = folder("diary");
    const fs::path shutdown = folder("accounts");
    const fs::path exit_only = folder("drafts");
    save({entry(logoff, false, true, false), entry(shutdown, false, false, true), entry(exit_only, true, false, false)});
    ASSERT_TRUE(follow_exit_list({entry(logoff, false, true, false)}));
    // No password in the unit.
    EXPECT_EQ(read_text(varn32reg::exit_list_unit_path()).find("end of day"), std::string::npos);

    // The last session ends: only the log-off folder.
    std::string output;
    EXPECT_EQ(stop_step("running", &output), 0) << output;
    expect_encrypted(logoff);
    EXPECT_TRUE(untouched(shutdown));
    EXPECT_TRUE(untouched(exit_only));

    // The machine shuts down: the shutdown folder; the log-off folder has nothing left to do.
    EXPECT_EQ(stop_step("stopping", &output), 0) << output;
    expect_encrypted(shutdown);
    EXPECT_TRUE(untouched(exit_only));
    EXPECT_EQ(stop_step("running", &output), 0) << output;
    expect_encrypted(logoff);
}

TEST(ExitRunRecord, KeepsItsEndAndEveryFolderNameAsBytes)
{
    scratch_folder scratch;
    const std::u16string path = mbstr_to_wstr2((scratch / "exitrun.dat").string());
    EXPECT_FALSE(take_exit_run_record(path));
    // A name with a line break and one that is not UTF-8 come back as they were.
    const std::vector<std::u16string> folders{u"/home/ann/tax", u"/home/ann/line\nbreak",
                                              path_from_native("/home/ann/caf\xe9")};
    for (session_end_kind end : {session_end_kind::log_off, session_end_kind::shut_down}) {
        ASSERT_TRUE(write_exit_run_record(path, {end, folders}));
        const std::optional<exit_run_record> record = take_exit_run_record(path);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->end, end);
        EXPECT_EQ(record->folders, folders);
        EXPECT_FALSE(take_exit_run_record(path));
    }
    ASSERT_TRUE(write_exit_run_record(path, {session_end_kind::log_off, folders}));
    remove_exit_run_record(path);
    EXPECT_FALSE(take_exit_run_record(path));
}
