/*
 * Works out from the auto-folder list whether the exit unit is needed, and passes that and the
 * command-line program's path to the unit installer through a replaceable systemctl runner.
 */
#include "program/exit_list_unit_switch.h"

#include "program/globals_singleton.h"
#include "varn32/paths.h"

namespace {

varn32reg::systemctl_runner& systemctl()
{
    // Created on first use with the user systemctl runner; set_exit_list_systemctl replaces it for
    // all later calls.
    static varn32reg::systemctl_runner runner = varn32reg::user_systemctl();
    return runner;
}

} // namespace

bool exit_list_needs_unit(const auto_folder_list& list)
{
    // Null items are skipped, and a single item running on log off or shut down is enough.
    for (const auto& item : list)
        if (item && (item->run_on_logoff || item->run_on_shutdown))
            return true;
    return false;
}

bool follow_exit_list(const auto_folder_list& list)
{
    return varn32reg::set_exit_list_unit(exit_list_needs_unit(list), cli_program_path(), systemctl());
}

void set_exit_list_systemctl(varn32reg::systemctl_runner runner)
{
    systemctl() = std::move(runner);
}

std::string cli_program_path()
{
    std::string folder;
    // When the folder cannot be converted, the result is the bare name "quenderlock-cli".
    if (!path_to_native(globals().paths.program_folder, folder))
        folder.clear();
    return folder + "quenderlock-cli";
}
