#pragma once

#include <optional>
#include <string>
#include <vector>

#include "program/session_end_kind.h"

// A run of the encrypt-on-exit list as the session or the machine ends leaves this record while
// it works and removes it once the run has ended. A record found at the next start tells of a
// run that was cut short (the session or the machine went first): its end and the folders that
// may not be encrypted. Names are kept as their bytes.
struct exit_run_record {
    session_end_kind end = session_end_kind::log_off;
    std::vector<std::u16string> folders;
};

// "exitrun.dat" beside the list file.
std::u16string exit_run_record_path(const std::u16string& list_file);
// False when it could not be written.
bool write_exit_run_record(const std::u16string& path, const exit_run_record& record);
void remove_exit_run_record(const std::u16string& path);
// The record left by the last run, removed as it is read; nothing when there is none.
std::optional<exit_run_record> take_exit_run_record(const std::u16string& path);
