/*
 * Keeps a per-user XDG autostart desktop entry that starts a program with a "/minimized" argument
 * at logon. set_run_at_logon quotes the program path, and write_autostart_command escapes the
 * command into the Exec key and replaces the file whole. is_run_at_logon reads the same file back
 * through autostart_command, which reports nothing for a missing file or for one marked
 * Hidden=true. Every function derives the path from config_home, so with no known config folder,
 * switching on fails while removal reports success.
 */
#include "varn32reg/autostart.h"

#include "text_files.h"
#include "varn32reg/exec_line.h"
#include "varn32reg/xdg_folders.h"

namespace varn32reg {

std::string autostart_entry_path() {
    const std::string base = config_home();
    return base.empty() ? std::string() : base + "/autostart/quenderlock.desktop";
}

bool write_autostart_command(const std::string& command) {
    const std::string path = autostart_entry_path();
    if (path.empty()) return false;
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Quenderlock\n"
                              "Comment=Start Quenderlock minimized at logon\n"
                              "Exec=" + escape_entry_value(command) + "\n"
                              "Icon=quenderlock\n"
                              "Terminal=false\n"
                              "X-GNOME-Autostart-enabled=true\n";
    return replace_file(path, entry);
}

std::optional<std::string> autostart_command() {
    const std::string path = autostart_entry_path();
    if (path.empty()) return std::nullopt;
    const auto entry = read_file(path);
    if (!entry) return std::nullopt;
    // A Hidden=true entry counts as switched off even though the file is still there.
    if (entry_value(*entry, "Hidden") == "true") return std::nullopt;
    return entry_value(*entry, "Exec");
}

bool remove_autostart_entry() {
    const std::string path = autostart_entry_path();
    // With no config folder there is nothing to remove, so that counts as success; remove_file
    // also treats a file that never existed as removed.
    return path.empty() || remove_file(path);
}

bool set_run_at_logon(bool on, const std::string& program_path) {
    if (!on) return remove_autostart_entry();
    if (program_path.empty()) return false;
    // The path is quoted as one Exec argument before the whole line is escaped, e.g. /opt/a b/app
    // becomes "/opt/a b/app" /minimized.
    return write_autostart_command(quote_exec_argument(program_path) + " /minimized");
}

bool is_run_at_logon() { return autostart_command().has_value(); }

} // namespace varn32reg
