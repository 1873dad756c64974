/*
 * Reports whether the context menu is on, by checking that every action file is installed, and
 * switches it by starting the registration tool and returning that tool's exit code.
 */
#include "varn32shext/contextmenu_state.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "shquenderlock/actions.h"
#include "shquenderlock/exports.h"
#include "varn32/strings.h"

extern char** environ;

int check_contextmenuhandler_state(const char* clsid)
{
    // Our actions name only our own handler.
    if (!clsid || std::strcmp(clsid, quenderlock_shellext_clsid) != 0)
        return 0;
    shellext::action_places places;
    // 1 only when the places resolve and every action file and the Thunar actions are present.
    return shellext::current_action_places(places) && shellext::actions_installed(places) ? 1 : 0;
}

int run_shell_extension_tool(const std::u16string& program_folder, bool install)
{
    std::string tool = wstr_to_mbstr2(program_folder);
    // A '/' is added only when the folder lacks one.
    if (!tool.empty() && tool.back() != '/')
        tool += '/';
    tool += "varn32shextupd";
    std::vector<std::string> args = {tool,
                                     install ? "-i" : "-u",
                                     "quenderlock_file\\shellex\\ContextMenuHandlers\\Quenderlock",
                                     quenderlock_shellext_clsid,
                                     "libshquenderlock.so",
                                     "quenderlock_is1",
                                     "n"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return shextupd_cannot_run;
    int status = 0;
    // A wait failure other than EINTR counts as the tool not having run.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return shextupd_cannot_run;
    }
    // A child ended by a signal maps to 255; otherwise the tool's own code is returned, and
    // exit(-1) already arrives as 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : shextupd_cannot_run;
}
