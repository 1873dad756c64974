/*
 * Installs, checks or removes a per-user systemd service whose stop step runs a command-line
 * program with --run-exit-list session-end. exit_list_unit describes the unit file under
 * config_home's systemd/user folder and its link in default.target.wants beside it. install_unit
 * and remove_unit do the work through a runner that user_systemctl builds to prefix "systemctl
 * --user". With no config folder the path is empty, and both setting and checking return false.
 */
#include "varn32reg/exit_list_unit.h"

#include <cstdlib>
#include <filesystem>

#include "run_tool.h"
#include "unit_files.h"
#include "varn32reg/exec_line.h"
#include "varn32reg/xdg_folders.h"

namespace varn32reg {
namespace {

// Empty paths when no config folder is known.
unit_files exit_list_unit()
{
    const std::string path = exit_list_unit_path();
    if (path.empty())
        return {};
    // The enablement link sits in default.target.wants inside the same folder as the unit file.
    const std::string link =
        std::filesystem::path(path).parent_path().string() + "/default.target.wants/" + exit_list_unit_name;
    return {exit_list_unit_name, path, link, path};
}

} // namespace

systemctl_runner user_systemctl()
{
    // Each call runs "systemctl --user" followed by the given arguments and yields run_tool's exit
    // code, or -1 when the tool could not be started.
    return [](const std::vector<std::string>& arguments) {
        std::vector<std::string> command{"systemctl", "--user"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_tool(command);
    };
}

std::string exit_list_unit_text(const std::string& cli_path)
{
    // Active from the manager's start, doing nothing; the work is the stop step. Stopped before
    // the user's mounts go, so the folders are still there.
    return "[Unit]\n"
           "Description=Quenderlock: encrypt the folders listed for log off and shut down\n"
           "\n"
           "[Service]\n"
           "Type=oneshot\n"
           "RemainAfterExit=yes\n"
           "ExecStart=/bin/true\n"
           "ExecStop=" + quote_exec_argument(cli_path) + " --run-exit-list session-end --quiet\n"
           "TimeoutStopSec=" + exit_list_stop_timeout + "\n"
           "\n"
           "[Install]\n"
           "WantedBy=default.target\n";
}

std::string exit_list_unit_path()
{
    const std::string config = config_home();
    return config.empty() ? std::string() : config + "/systemd/user/" + exit_list_unit_name;
}

bool set_exit_list_unit(bool needed, const std::string& cli_path, const systemctl_runner& systemctl)
{
    const unit_files unit = exit_list_unit();
    if (unit.path.empty())
        return false;
    // needed chooses between installing the text built from cli_path and removing the unit;
    // install_unit does nothing further when the installed text already matches.
    return needed ? install_unit(unit, exit_list_unit_text(cli_path), systemctl) : remove_unit(unit, systemctl);
}

bool has_exit_list_unit()
{
    const unit_files unit = exit_list_unit();
    return !unit.path.empty() && unit_installed(unit);
}

bool user_service_manager_present()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    // The user's manager counts as present only when XDG_RUNTIME_DIR is set and absolute and a
    // systemd/private entry exists in it; a file-system error counts as absent.
    return runtime && *runtime == '/' && std::filesystem::exists(std::string(runtime) + "/systemd/private", error);
}

} // namespace varn32reg
