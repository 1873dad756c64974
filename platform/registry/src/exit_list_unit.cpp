#include "varn32reg/exit_list_unit.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "run_tool.h"
#include "text_files.h"
#include "varn32reg/exec_line.h"
#include "varn32reg/xdg_folders.h"

namespace varn32reg {
namespace {

std::string wants_link(const std::string& unit)
{
    return std::filesystem::path(unit).parent_path().string() + "/default.target.wants/" + exit_list_unit_name;
}

} // namespace

systemctl_runner user_systemctl()
{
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
    const std::string unit = exit_list_unit_path();
    if (unit.empty())
        return false;
    const std::string link = wants_link(unit);
    if (!needed) {
        // Nothing installed: nothing to ask of the service manager.
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(unit, error)) &&
            !std::filesystem::exists(std::filesystem::symlink_status(link, error)))
            return true;
        systemctl({"disable", exit_list_unit_name});
        bool ok = remove_file(link);
        ok = remove_file(unit) && ok;
        systemctl({"daemon-reload"});
        return ok;
    }
    if (!make_parent_folders(unit) || !replace_file(unit, exit_list_unit_text(cli_path)))
        return false;
    systemctl({"daemon-reload"});
    if (systemctl({"enable", exit_list_unit_name}) != 0) {
        // Without a service manager to ask, the link it would make.
        if (!make_parent_folders(link))
            return false;
        if (::symlink(unit.c_str(), link.c_str()) != 0 && errno != EEXIST)
            return false;
    }
    systemctl({"start", exit_list_unit_name});
    return has_exit_list_unit();
}

bool has_exit_list_unit()
{
    const std::string unit = exit_list_unit_path();
    std::error_code error;
    return !unit.empty() && std::filesystem::is_regular_file(unit, error) &&
           std::filesystem::exists(std::filesystem::symlink_status(wants_link(unit), error));
}

bool user_service_manager_present()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime && *runtime == '/' && std::filesystem::exists(std::string(runtime) + "/systemd/private", error);
}

} // namespace varn32reg
