#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "temp_dir.h"
#include "varn32/system.h"

namespace {

TEST(Accounts, UserAndComputer)
{
    const passwd* me = ::getpwuid(::geteuid());
    if (me) {
        EXPECT_EQ(get_username(), w(me->pw_name));
    }
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_EQ(get_computername(), w(host));
}

TEST(Accounts, Administrators)
{
    EXPECT_TRUE(is_admin(u"root"));
    EXPECT_FALSE(is_admin(u"no-such-user-quenderlock"));
    EXPECT_FALSE(is_admin(u""));
    if (::geteuid() == 0) {
        EXPECT_TRUE(is_admin(nullptr));
    }
    if (::getpwnam("nobody")) {
        EXPECT_FALSE(is_admin(u"nobody"));
    }
}

TEST(Privileges, LinuxMeaning)
{
    EXPECT_FALSE(set_curr_process_privilege(u"SeNoSuchPrivilege", true));
    EXPECT_TRUE(set_curr_process_privilege(u"SeShutdownPrivilege", false));   // giving up always works
    EXPECT_TRUE(set_curr_process_privilege(u"SeBackupPrivilege", false));
    // The answer is stable and the names compare without regard to case.
    EXPECT_EQ(set_curr_process_privilege(u"SeShutdownPrivilege", true),
              set_curr_process_privilege(u"seshutdownprivilege", true));
}

// Waits for a file the started program writes (it runs detached: nobody can wait for it).
std::string wait_for(const std::string& path)
{
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(path);
        std::string content((std::istreambuf_iterator<char>(in)), {});
        if (!content.empty() && content.back() == '\n')
            return content;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

TEST(StartProcess, ArgumentsAreAListAndNothingIsInherited)
{
    temp_dir dir;
    const int leaked = ::open("/dev/null", O_RDONLY);   // not close-on-exec: must not reach the child
    ASSERT_GE(leaked, 0);
    // The third argument would run a command if a shell ever read it.
    const std::string script = "printf '%s\\n' \"$0\" > '" + (dir / "arg.tmp") + "'; mv '" + (dir / "arg.tmp") + "' '" +
                               (dir / "arg") + "'; ls /proc/self/fd > '" + (dir / "fds.tmp") + "'; mv '" +
                               (dir / "fds.tmp") + "' '" + (dir / "fds") + "'; cat /proc/self/stat > '" +
                               (dir / "stat.tmp") + "'; mv '" + (dir / "stat.tmp") + "' '" + (dir / "stat") + "'";
    ASSERT_TRUE(start_process(u"/bin/sh", {u"-c", w(script), u"a b; touch " + dir.wide("pwned")}));
    ::close(leaked);

    EXPECT_EQ(wait_for(dir / "arg"), "a b; touch " + (dir / "pwned") + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    std::istringstream fds(wait_for(dir / "fds"));
    std::set<int> open_fds;
    for (int fd; fds >> fd;)
        open_fds.insert(fd);
    EXPECT_EQ(open_fds, (std::set<int>{0, 1, 2, 3}));   // 3 is ls reading the folder

    // Its own session: the session id (field 6) differs from ours.
    std::istringstream stat(wait_for(dir / "stat"));
    std::string field;
    for (int i = 0; i < 6; ++i)
        stat >> field;
    EXPECT_NE(std::stol(field), long(::getsid(0)));
}

TEST(StartProcess, Failures)
{
    EXPECT_FALSE(start_process(u"/no/such/program", {}));
    EXPECT_FALSE(start_process(u"no-such-program-quenderlock", {}));
    EXPECT_FALSE(start_process(u"", {}));
    EXPECT_FALSE(start_process(u"/etc/hostname", {}));   // not executable
    EXPECT_TRUE(start_process(u"true", {}));   // found in PATH
}

TEST(StdoutRedirect, ToFileAndBack)
{
    temp_dir dir;
    EXPECT_EQ(restore_from_stdout_to_file(), nullptr);   // nothing redirected
    ASSERT_TRUE(redirect_stdout_to_file(dir.wide("out.txt")));
    std::printf("first ");
    std::cout << "second" << std::endl;
    ASSERT_TRUE(redirect_stdout_to_file(dir.wide("again.txt")));   // a second file replaces the first
    std::printf("third\n");
    EXPECT_EQ(restore_from_stdout_to_file(), stdout);
    EXPECT_EQ(restore_from_stdout_to_file(), nullptr);
    EXPECT_EQ(dir.read("out.txt"), "first second\n");
    EXPECT_EQ(dir.read("again.txt"), "third\n");
    EXPECT_FALSE(redirect_stdout_to_file(dir.wide("no/such/folder/x")));
    EXPECT_EQ(restore_from_stdout_to_file(), nullptr);
}

} // namespace
