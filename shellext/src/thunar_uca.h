#pragma once

// Thunar keeps all custom actions, the user's and ours, in one uca.xml. Ours are merged in as
// whole <action> blocks before the closing tag and taken out byte for byte, so the user's
// entries and layout stay exactly as they were.

#include <string>
#include <sys/types.h>
#include <vector>

#include "shquenderlock/actions.h"

namespace shellext {

bool read_whole_file(const std::string& path, std::string& text);
bool write_whole_file(const std::string& path, const std::string& text, mode_t mode, action_result& result);

// Creates the missing folders of root/folder (and of root); records the ones it made in
// created, ';' between: below root relative to it, root and its parents absolute.
bool make_folders(const std::string& root, const std::string& folder, std::string& created, action_result& result);
// Adds the recorded folders (as make_folders records them for root) as absolute paths.
void add_recorded_folders(const std::string& root, const std::vector<std::string>& recorded,
                          std::vector<std::string>& folders);
// Removes those of the folders that are empty, deepest first.
void remove_empty_folders(std::vector<std::string> folders);

namespace thunar {

std::string uca_path(const action_places& places);
// False (with the reason in result) when uca.xml is malformed (it is then left untouched) or
// cannot be written.
bool merge(const action_places& places, const std::string& launcher, action_result& result);
// The folders the merge recorded go into folders, for the caller to remove once empty.
bool unmerge(const action_places& places, action_result& result, std::vector<std::string>& folders);
bool holds_all_actions(const action_places& places);

} // namespace thunar
} // namespace shellext
