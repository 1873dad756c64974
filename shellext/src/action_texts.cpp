/*
 * Builds the text of each file-manager action from the command table: a Dolphin service menu, Nemo
 * actions, shell scripts, and Thunar action entries and file. Every text carries the handler
 * marker, and optionally a semicolon-separated list of created folders that created_folders reads
 * back. Helpers quote the launcher for the shell, for desktop-entry Exec lines and for XML.
 */
#include "action_texts.h"

#include "shquenderlock/exports.h"
#include "varn32reg/exec_line.h"

namespace shellext::texts {

const std::vector<command_text>& commands()
{
    // The first command also serves as the Dolphin entry's main Exec verb.
    static const std::vector<command_text> list = {
        {"convert", "Create SFX", "Create SFX from Selected File"},
        {"view", "View Password Hint", "View Encrypted File Password Hint"},
        {"viewf", "View Filename", "View Stored Filename"},
    };
    return list;
}

std::string handler_marker()
{
    // The marker embeds the class identifier so that the program can recognise files it wrote.
    return std::string("Quenderlock shell extension ") + quenderlock_shellext_clsid;
}

// Wraps the text in single quotes and writes each quote as close-quote, escaped quote, reopen.
// Example: it's becomes 'it'\''s'.
std::string shell_quote(std::string_view text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string desktop_exec_quote(std::string_view text)
{
    // Quoted as one Exec argument first, then escaped as a desktop-entry value.
    return varn32reg::escape_entry_value(varn32reg::quote_exec_argument(text));
}

// Escapes the five XML special characters, so the result is usable both in text and in attribute
// values.
std::string xml_escape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string dolphin_service_menu(const std::string& launcher, const std::string& created)
{
    std::string verbs;
    // Each verb ends with ';', giving "convert;view;viewf;".
    for (const command_text& c : commands())
        verbs += std::string(c.verb) + ";";
    // A hidden entry of type Application: Dolphin reads the actions and the MIME type, and the
    // file stays a valid desktop entry that no application menu shows.
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Quenderlock\n"
                       "NoDisplay=true\n"
                       "Exec=" + desktop_exec_quote(launcher) + " " + commands().front().verb + " %F\n"
                       "MimeType=" + std::string(mime_type) + ";\n"
                       "Actions=" + verbs + "\n"
                       "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                       "X-KDE-Submenu=Quenderlock\n"
                       "X-Quenderlock-Handler=" + handler_marker() + "\n";
    // The created line is written only when a folder list is given, so created_folders finds
    // nothing otherwise.
    if (!created.empty())
        text += "X-Quenderlock-Created=" + created + "\n";
    for (const command_text& c : commands()) {
        text += std::string("\n[Desktop Action ") + c.verb + "]\n"
                "Name=" + c.text + "\n"
                "Icon=quenderlock\n"
                "Exec=" + desktop_exec_quote(launcher) + " " + c.verb + " %F\n";
    }
    return text;
}

std::string nemo_action(const command_text& command, const std::string& launcher, const std::string& created)
{
    std::string text = std::string("[Nemo Action]\n"
                                   "Name=") + command.text + "\n"
                       "Comment=" + command.help + "\n"
                       "Exec=" + varn32reg::escape_entry_value(shell_quote(launcher) + " " + command.verb + " %F") + "\n"
                       "Icon-Name=quenderlock\n"
                       "Selection=notnone\n"
                       "Mimetypes=" + mime_type + ";\n"
                       "X-Quenderlock-Handler=" + handler_marker() + "\n";
    if (!created.empty())
        text += "X-Quenderlock-Created=" + created + "\n";
    return text;
}

std::string script(const command_text& command, const std::string& launcher, const std::string& created)
{
    // The file manager runs a script for any selection; the launcher keeps only the encrypted
    // files and names each one it skips.
    std::string text = std::string("#!/bin/sh\n"
                                   "# ") + command.help + " (" + handler_marker() + ")\n";
    if (!created.empty())
        text += "# created: " + created + "\n";
    // exec replaces the shell, and "$@" passes each selected path as its own argument.
    text += "exec " + shell_quote(launcher) + " " + command.verb + " \"$@\"\n";
    return text;
}

std::string thunar_action(const command_text& command, const std::string& launcher, const std::string& created)
{
    std::string text = "<action>\n";
    // The created list is closed by " -->", which is why created_folders also stops at a space for
    // this tag.
    if (!created.empty())
        text.append("\t").append(thunar_created_tag).append(created).append(" -->\n");
    text += "\t<icon>quenderlock</icon>\n"
            "\t<name>" + xml_escape(command.text) + "</name>\n"
            "\t<submenu>Quenderlock</submenu>\n"
            "\t<unique-id>" + xml_escape(handler_marker()) + " " + command.verb + "</unique-id>\n"
            "\t<command>" + xml_escape(shell_quote(launcher)) + " " + command.verb + " %F</command>\n"
            "\t<description>" + xml_escape(command.help) + "</description>\n"
            "\t<range>*</range>\n"
            "\t<patterns>*.drp;*.DRP</patterns>\n"
            "\t<other-files/>\n"
            "</action>\n";
    return text;
}

std::string thunar_file(const std::string& actions)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" + actions + "</actions>\n";
}

// Gathers every folder list under each of the three keys in turn, so results come grouped by key
// and duplicates are kept. Example: "X-Quenderlock-Created=/a;/b;\n" yields "/a" and "/b", and the
// empty piece after the last ';' is skipped.
std::vector<std::string> created_folders(std::string_view text)
{
    std::vector<std::string> folders;
    for (std::string_view key : {std::string_view("X-Quenderlock-Created="), std::string_view("# created: "),
                                 thunar_created_tag}) {
        // The next search starts one past this match, so every occurrence is read.
        for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
            std::size_t start = at + key.size();
            // A list ends at a newline, or also at a space after the Thunar tag; if neither
            // appears, it ends with the text.
            std::size_t end = text.find_first_of(key == thunar_created_tag ? " \n" : "\n", start);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view list = text.substr(start, end - start);
            while (!list.empty()) {
                const std::size_t semi = list.find(';');
                std::string_view one = list.substr(0, semi);
                if (!one.empty())
                    folders.emplace_back(one);
                if (semi == std::string_view::npos)
                    break;
                list.remove_prefix(semi + 1);
            }
        }
    }
    return folders;
}

} // namespace shellext::texts
