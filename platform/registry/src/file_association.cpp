/*
 * Associates a file extension with a command. It writes a shared-mime-info package under
 * data_home/mime/packages and a hidden desktop entry under data_home/applications, refreshes both
 * databases, and makes the entry the type's default through xdg-mime, falling back to editing
 * mimeapps.list under config_home. Inputs are checked before anything is written. If a required
 * step fails, remove_file_association takes everything back, including this entry's id in the
 * default line. file_association_exists answers by searching the package files for the extension's
 * glob.
 */
#include "varn32reg/file_association.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "run_tool.h"
#include "text_files.h"
#include "varn32reg/exec_line.h"
#include "varn32reg/xdg_folders.h"

namespace varn32reg {
namespace {

// Upper bound checked for the description, icon, application name, open command and each open
// argument before any file is written.
constexpr std::size_t max_text_bytes = 1024;

bool is_name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// ".drp": a dot and at least one name character, nothing that could leave the glob or a path.
bool valid_extension(const char* extension) {
    // Only a dot followed by one or more letters, digits, '_' or '-' passes: ".drp" is accepted,
    // while "." and ".tar.gz" are refused.
    if (!extension || extension[0] != '.' || !extension[1]) return false;
    for (const char* c = extension + 1; *c; ++c)
        if (!is_name_character(*c) || *c == '.') return false;
    return true;
}

bool valid_class(const char* class_name) {
    // The class becomes part of the package and entry file names; it must be non-empty, must not
    // start with a dot, and may use only name characters.
    if (!class_name || !*class_name || class_name[0] == '.') return false;
    for (const char* c = class_name; *c; ++c)
        if (!is_name_character(*c)) return false;
    return true;
}

// A null pointer fails, so callers must pass a string for the description and icon even when it is
// empty.
bool valid_text(const char* text) { return text && std::strlen(text) <= max_text_bytes; }

// Escapes the characters that matter in element text and in double-quoted attributes; an
// apostrophe is left as it is.
std::string xml_escape(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string mime_folder() {
    const std::string base = data_home();
    return base.empty() ? std::string() : base + "/mime";
}

std::string applications_folder() {
    const std::string base = data_home();
    return base.empty() ? std::string() : base + "/applications";
}

// "<path>,<index>": an icon inside a program. The desktop cannot show that; an image file is
// used as it is, anything else becomes the program's themed icon.
std::string desktop_icon(std::string_view icon) {
    // A trailing numeric index is dropped, e.g. "/opt/x/icon.png,2" becomes "/opt/x/icon.png" and
    // is used, while "/opt/x/app,-3" becomes "/opt/x/app" and falls back to the themed name.
    if (const std::size_t comma = icon.rfind(','); comma != std::string_view::npos) {
        const std::string_view index = icon.substr(comma + 1);
        if (!index.empty() && index.find_first_not_of("-0123456789") == std::string_view::npos)
            icon = icon.substr(0, comma);
    }
    for (const char* image : {".png", ".svg", ".xpm"})
        if (icon.size() > 4 && icon.front() == '/' && icon.substr(icon.size() - 4) == image) return std::string(icon);
    return "quenderlock";
}

void refresh_databases() {
    // The tools' exit codes are ignored here; removal's result does not depend on them.
    run_tool({"update-mime-database", mime_folder()});
    // Only a cache of the entries' types; the desktop reads the entries without it.
    run_tool({"update-desktop-database", applications_folder()});
}

// mimeapps.list without our default: only the [Default Applications] line of our type that
// names desktop_id changes (our id leaves it; the line goes when nothing else is left). Every
// other line, the user's [Added Associations] included, stays byte for byte.
std::string without_entry(const std::string& list, const std::string& mime_type, const std::string& desktop_id) {
    std::string result;
    std::string group;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find('\n', start);
        const bool has_end = end != std::string::npos;
        if (!has_end) end = list.size();
        const std::string line = list.substr(start, end - start);
        start = end + 1;
        const std::string whole = line + (has_end ? "\n" : "");
        // The group is compared as the whole header line, so a header with trailing characters
        // such as '\r' does not count as [Default Applications].
        if (!line.empty() && line[0] == '[') group = line;
        const std::size_t equals = line.find('=');
        std::string key = equals == std::string::npos ? std::string() : line.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        if (group != "[Default Applications]" || key != mime_type) {
            result += whole;
            continue;
        }
        std::string kept;
        bool ours = false;
        // Example: for "application/x-a=ours.desktop; other.desktop;" with desktop_id
        // ours.desktop, the line becomes "application/x-a=other.desktop;", and it is dropped when
        // only ours was listed.
        for (std::size_t from = equals + 1; from < line.size();) {
            std::size_t semicolon = line.find(';', from);
            if (semicolon == std::string::npos) semicolon = line.size();
            std::string id = line.substr(from, semicolon - from);
            const std::size_t first = id.find_first_not_of(' ');
            // Spaces around each id are trimmed, and empty ids left by ";;" or a trailing ';' are
            // dropped.
            id = first == std::string::npos ? std::string() : id.substr(first, id.find_last_not_of(' ') - first + 1);
            if (id == desktop_id) ours = true;
            else if (!id.empty()) kept += id + ";";
            from = semicolon + 1;
        }
        if (!ours) result += whole;
        else if (!kept.empty()) result += line.substr(0, equals + 1) + kept + (has_end ? "\n" : "");
    }
    return result;
}

bool forget_default(const std::string& mime_type, const std::string& desktop_id) {
    const std::string base = config_home();
    // With no config folder or no readable list there is no default to forget, which counts as
    // success.
    if (base.empty()) return true;
    const std::string path = base + "/mimeapps.list";
    const auto list = read_file(path);
    if (!list) return true;
    const std::string cleaned = without_entry(*list, mime_type, desktop_id);
    // An unchanged list is not rewritten.
    return cleaned == *list || replace_file(path, cleaned);
}

// Makes the entry the type's default in the user's mimeapps.list, as xdg-mime does on a desktop
// it does not know; used when xdg-mime is missing or fails.
bool write_default(const std::string& mime_type, const std::string& desktop_id) {
    const std::string base = config_home();
    if (base.empty()) return false;
    const std::string path = base + "/mimeapps.list";
    // The id is removed first so it is never listed twice; a missing file starts as an empty list.
    std::string list = without_entry(read_file(path).value_or(std::string()), mime_type, desktop_id);
    const std::string line = mime_type + "=" + desktop_id + ";\n";
    const std::size_t group = list.find("[Default Applications]\n");
    // Without the group, the header and line are appended at the end, after a '\n' if the last
    // line lacks one.
    if (group == std::string::npos)
        list += (list.empty() || list.back() == '\n' ? "" : "\n") + std::string("[Default Applications]\n") + line;
    else
        list.insert(group + std::strlen("[Default Applications]\n"), line);
    return replace_file(path, list);
}

} // namespace

std::string mime_type_for_class(std::string_view class_name) {
    // Other classes map by rule, e.g. "My_Class" becomes "application/x-my-class".
    if (class_name == "quenderlock_file") return "application/x-quenderlock-encrypted";
    std::string type = "application/x-";
    for (char c : class_name) type += c == '_' ? '-' : (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return type;
}

std::string desktop_id_for_class(std::string_view class_name) { return std::string(class_name) + ".desktop"; }

bool setup_file_association(const char* extension, const char* class_name, const char* description,
                            const char* open_command, const char* icon) {
    if (!valid_text(open_command)) return false;
    // The string form is split into arguments first; an unmatched quote fails the whole call.
    const auto arguments = split_command(open_command);
    return arguments && setup_file_association(extension, class_name, description, *arguments, icon);
}

bool setup_file_association(const char* extension, const char* class_name, const char* description,
                            const std::vector<std::string>& open_arguments, const char* icon,
                            const char* application_name) {
    // application_name may be null, but every other text must be present and within
    // max_text_bytes.
    if (!valid_extension(extension) || !valid_class(class_name) || !valid_text(description) || !valid_text(icon) ||
        (application_name && !valid_text(application_name)))
        return false;
    for (const std::string& argument : open_arguments)
        if (argument.size() > max_text_bytes || argument.find('\0') != std::string::npos) return false;
    const auto exec = exec_from_arguments(open_arguments);
    const std::string mime = mime_folder(), applications = applications_folder();
    // exec is empty only for an empty argument list.
    if (!exec || mime.empty() || applications.empty()) return false;

    const std::string type = mime_type_for_class(class_name);
    const std::string desktop_id = desktop_id_for_class(class_name);
    const std::string package = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                "  <mime-type type=\"" + type + "\">\n"
                                "    <comment>" + xml_escape(description) + "</comment>\n"
                                "    <glob pattern=\"*" + std::string(extension) + "\"/>\n"
                                "  </mime-type>\n"
                                "</mime-info>\n";
    // The name falls back to the description, and then to a fixed name when both are empty.
    std::string name = application_name && *application_name ? application_name : description;
    if (name.empty()) name = "Quenderlock";
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=" + escape_entry_value(name) + "\n"
                              "Exec=" + escape_entry_value(*exec) + "\n"
                              "Icon=" + escape_entry_value(desktop_icon(icon)) + "\n"
                              "MimeType=" + type + ";\n"
                              "NoDisplay=true\n"
                              "Terminal=false\n";
    // The package, then the entry, then update-mime-database must succeed in order;
    // update-desktop-database's result is not required.
    const bool made = replace_file(mime + "/packages/" + class_name + ".xml", package) &&
                      replace_file(applications + "/" + desktop_id, entry) &&
                      run_tool({"update-mime-database", mime}) == 0;
    if (made) {
        run_tool({"update-desktop-database", applications});
        // xdg-mime is tried first, and write_default only when it fails.
        if (run_tool({"xdg-mime", "default", desktop_id, type}) == 0 || write_default(type, desktop_id)) return true;
    }
    // Half an association would show as made: take back what was written.
    remove_file_association(extension, class_name);
    return false;
}

bool remove_file_association(const char* extension, const char* class_name) {
    if (!valid_extension(extension) || !valid_class(class_name)) return false;
    const std::string mime = mime_folder(), applications = applications_folder();
    if (mime.empty() || applications.empty()) return false;
    const std::string desktop_id = desktop_id_for_class(class_name);
    // Every removal step runs even after an earlier one fails, and the results are combined, so as
    // much as possible is taken away.
    bool ok = remove_file(mime + "/packages/" + class_name + ".xml");
    ok = remove_file(applications + "/" + desktop_id) && ok;
    refresh_databases();
    ok = forget_default(mime_type_for_class(class_name), desktop_id) && ok;
    return ok;
}

bool file_association_exists(std::string_view extension) {
    const std::string mime = mime_folder();
    // This check is looser than valid_extension: a dot and at least one more character is enough.
    if (mime.empty() || extension.size() < 2 || extension.front() != '.') return false;
    const std::string glob = "pattern=\"*" + std::string(extension) + "\"";
    std::error_code error;
    // A missing folder or an iteration error ends the loop with false; only .xml files are read,
    // and a match anywhere in a file counts.
    for (std::filesystem::directory_iterator it(mime + "/packages", error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().extension() != ".xml") continue;
        if (const auto package = read_file(it->path().string()); package && package->find(glob) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace varn32reg
