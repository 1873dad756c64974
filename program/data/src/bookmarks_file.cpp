/*
 * Reads and writes the bookmark list as settings text: a header with the file version, then one
 * numbered section per bookmark holding its name and its folders joined by ';'. Loading takes
 * sections from "Bookmark 001" on until one has no name. Saving builds the whole text in memory,
 * writes it to a ".new" file and renames that over the old one.
 */
#include "program/bookmarks_file.h"

#include "data_file_io.h"
#include "ini_text.h"
#include "program/data_messages.h"
#include "varn32/files.h"
#include "varn32/ini.h"
#include "varn32/strings.h"

namespace {

constexpr char16_t header_section[] = u"Header";
constexpr char16_t file_version_key[] = u"FileVersion";

std::u16string bookmark_section(long n) { return ini_text::numbered_section(u"Bookmark", n); }

std::u16string joined_folders(const quenderlock::_folder_bookmark& bookmark) {
    std::u16string text;
    for (const auto& folder : bookmark.folders) {
        if (!text.empty()) text += u';';
        text += *folder;
    }
    return text;
}

bool write_text(std::string& text, const std::u16string& section, const char16_t* key, const std::u16string& value) {
    if (!ini_text::storable(value)) return false;
    std::u16string stored;
    ini_text::protect(value, stored);
    return set_ini_text(text, section, key, stored);
}

} // namespace

// The file is read once and its keys looked up in memory.
std::vector<std::u16string> load_bookmarks(const std::u16string& path, bookmark_list& list) {
    list.clear();
    std::vector<std::u16string> messages;
    // A missing file is not an error: the list stays empty and no message is returned.
    if (!file_or_dir_exists(path)) return messages;
    const ini_text_reader text(read_ini_text(path).value_or(std::string()));
    std::u16string version;
    // A file without the header version counts as unusable: it is removed and the reset message
    // returned, with the list left empty.
    if (!text.get(header_section, file_version_key, version)) {
        data_file_io::remove_file(data_file_io::fs_path(path));
        messages.push_back(msg_load_reset);
        return messages;
    }
    for (long n = 1;; ++n) {
        const std::u16string section = bookmark_section(n);
        auto bookmark = std::make_shared<quenderlock::_folder_bookmark>();
        // The numbering must have no gap: when "Bookmark 003" has no name, the list ends there and
        // any later sections are not read.
        if (!text.get(section, u"Name", bookmark->name)) break;
        std::u16string folders;
        if (text.get(section, u"Path", folders)) parse_str_to_items(folders, bookmark->folders, u";");
        list.push_back(std::move(bookmark));
    }
    return messages;
}

// The whole text is made in memory, written once beside the file and then put in its place.
bool save_bookmarks(const std::u16string& path, const bookmark_list& list) {
    const std::string target = data_file_io::fs_path(path);
    // With no bookmarks, the file is removed rather than left holding only a header.
    if (list.empty()) return data_file_io::remove_file(target);

    std::string text;
    bool ok = set_ini_text(text, header_section, file_version_key, u"0.9");
    long n = 1;
    for (const auto& bookmark : list) {
        const std::u16string section = bookmark_section(n++);
        ok = ok && write_text(text, section, u"Name", bookmark->name) &&
             write_text(text, section, u"Path", joined_folders(*bookmark));
    }
    // A value that cannot be stored (a line break, or more than 1023 characters) fails the save
    // before anything is written, so the old file stays as it was.
    if (!ok) return false;
    const std::string next = target + ".new";
    data_file_io::remove_file(next); // left over from an interrupted save
    ok = write_ini_text(path + u".new", text) && data_file_io::replace_file(next, target);
    if (!ok) data_file_io::remove_file(next);
    return ok;
}
