/*
 * Runs the encrypt-on-exit list for one session end. end_kind maps the END word to log off or shut
 * down, run_exit_list finds and loads the list file, and run_folder encrypts each entry that runs
 * at that end as its own batch, with that entry's password and options. Messages from loading go
 * to standard error and per-folder results to standard output. The exit status is 0 only when no
 * run folder reported a failure.
 */
#include "exit_list_mode.h"

#include <cstdio>

#include "arguments.h"
#include "codec/batch_job.h"
#include "codec/job_file_list.h"
#include "console_sink.h"
#include "program/data_paths.h"
#include "program/encrypt_folders_file.h"
#include "varn32/files.h"
#include "varn32/strings.h"

namespace cli {
namespace {

// Whether the system itself is stopping (shutdown or restart), as systemd says.
bool system_stopping()
{
    // Only output starting with "stopping" counts. A failed popen or an empty read means not
    // stopping, so "session-end" then falls back to log off.
    FILE* state = ::popen("systemctl is-system-running 2>/dev/null", "r");
    if (!state) return false;
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, state) != nullptr;
    ::pclose(state);
    return read && std::string(line).rfind("stopping", 0) == 0;
}

session_end_kind end_kind(const std::string& end)
{
    if (end == "logoff") return session_end_kind::log_off;
    if (end == "shutdown") return session_end_kind::shut_down;
    if (end == "session-end") return system_stopping() ? session_end_kind::shut_down : session_end_kind::log_off;
    throw usage_error("--run-exit-list takes logoff, shutdown or session-end, not '" + end + "'");
}

// One folder's batch; false when it could not run or a file failed.
bool run_folder(const quenderlock::_auto_folder_item& folder, bool quiet)
{
    const std::string shown = printable(folder.path);
    // A missing folder is only a warning: run_folder returns true, so it leaves the exit status at
    // 0.
    if (!file_or_dir_exists(folder.path)) {
        std::printf("Warning: Ignored. Path not found.\t%s\n", shown.c_str());
        return true;
    }
    // Only files not encrypted yet, as the desktop program's run takes them.
    string_list files;
    // filter_plain leaves out files that are already encrypted, so a folder whose files are all
    // encrypted gets no batch.
    codec::rebuild_file_list({make_string(folder.path)}, folder.recurse, codec::filter_plain, files);
    if (files.empty()) {
        if (!quiet) std::printf("Nothing left to encrypt\t%s\n", shown.c_str());
        return true;
    }
    codec::job_options options;
    options.hint = folder.hint;
    options.obfuscate_names = folder.obfuscate;
    // Originals are erased for every listed folder, whatever its other options.
    options.erase_originals = true;
    options.overwrite = folder.overwrite;
    // The progress stream is null, so this mode shows no progress display.
    console_sink sink(stdout, nullptr);
    codec::codec job;
    job.algorithm_number = folder.algorithm;
    if (!job.Start(options, files, folder.password, folder.password_text().size(), sink)) {
        std::printf("Error: Not enough secure memory.\t%s\n", shown.c_str());
        return false;
    }
    // Wait blocks until the batch's thread ends, which must happen before the statistics are read.
    job.Wait();
    job.ReleaseThreadHandle();
    // A cancelled batch counts as a failure even when it recorded no errors.
    const bool done = job.statistics().errors == 0 && !job.cancelled();
    std::printf("%s\t%s\n", done ? "Ready." : "Errors.", shown.c_str());
    return done;
}

} // namespace

int run_exit_list(const std::string& end, const std::string& list_file, bool quiet)
{
    const session_end_kind kind = end_kind(end);
    std::u16string path;
    if (!list_file.empty()) {
        path = path_argument(list_file);
    } else {
        user_data_paths paths;
        if (!find_user_data_paths(paths)) throw input_error("the user's settings folder cannot be found");
        path = paths.encrypt_folders_file;
    }
    if (!file_or_dir_exists(path)) {
        if (!quiet) std::printf("No encrypt-on-exit list\t%s\n", printable(path).c_str());
        return 0;
    }
    auto_folder_list list;
    for (const std::u16string& message : load_encrypt_folders(path, list, 0))
        std::fprintf(stderr, "quenderlock-cli: %s\n", printable(message).c_str());
    bool all_done = true;
    for (const auto& folder : list)
        if (folder && folder->runs_on(kind)) all_done = run_folder(*folder, quiet) && all_done;
    std::fflush(stdout);
    return all_done ? 0 : 1;
}

} // namespace cli
