#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "program/auto_folder_item.h"

// "encryptfolders.dat": the encrypt-on-exit list as a settings file, protected as a whole by
// qrypt2 (the passwords in it are real).
//
//   [Header]      FileVersion=0.9
//   [FOLDER 001]  Path, Password, PasswordHint, Algorithm, Recurse, Obfuscate, Overwrite,
//   [FOLDER 002]  RunOnExit, RunOnLogoff, RunOnShutdown   (flags "1" or "0")
//   ...
//
// On disk the file is readable by its owner only; the key that opens it is the user's own.

// Reads the file into list (emptied first); new entries get password buffers in the given
// SafeBuffers mode. A file that cannot be trusted (no "FileVersion", not protected for this user,
// tampered with) is deleted and the list stays empty. Returns the messages to show: the reset
// message, a value reader's message for a flag that could not be read (that flag keeps its
// default), or the save-failed message when the file could not be protected again after reading
// (it is deleted rather than left readable).
std::vector<std::u16string> load_encrypt_folders(const std::u16string& path, auto_folder_list& list,
                                                 int safebuffers_type);

// The first entry that cannot be saved, with the message that tells the user why: no password,
// or none of the three run conditions.
struct folder_problem {
    std::size_t index = 0;
    std::u16string message;
};
std::optional<folder_problem> find_folder_problem(const auto_folder_list& list);

struct encrypt_folders_save_result {
    bool saved = false;
    std::optional<std::size_t> problem_entry; // the entry the message is about, if any
    std::u16string message;                   // why nothing was saved
};

// Checks every entry, writes the file and empties the list. When an entry fails the check or the
// file cannot be written completely, nothing changes on disk and the list is kept.
encrypt_folders_save_result save_encrypt_folders(const std::u16string& path, auto_folder_list& list);
