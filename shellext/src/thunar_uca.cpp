#include "thunar_uca.h"

#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml.h>

#include "action_texts.h"

namespace shellext::thunar {
namespace {

std::string unique_id_prefix()
{
    return "<unique-id>" + texts::xml_escape(texts::handler_marker()) + " ";
}

// A document that parses and whose root is <actions>; Thunar reads nothing else.
bool well_formed(const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error())
        return false;
    const TiXmlElement* root = document.RootElement();
    return root && std::string(root->Value()) == "actions";
}

// Takes our <action> blocks (and the line end after each) out of text; the folders they
// record go into created. Answers how many were taken.
int cut_our_blocks(std::string& text, std::vector<std::string>& created)
{
    int cut = 0;
    const std::string id = unique_id_prefix();
    for (std::size_t at = text.find(id); at != std::string::npos; at = text.find(id)) {
        const std::size_t start = text.rfind("<action>", at);
        std::size_t end = text.find("</action>", at);
        if (start == std::string::npos || end == std::string::npos)
            break;
        end += std::string_view("</action>").size();
        if (end < text.size() && text[end] == '\n')
            ++end;
        for (std::string& f : texts::created_folders(std::string_view(text).substr(start, end - start)))
            created.push_back(std::move(f));
        text.erase(start, end - start);
        ++cut;
    }
    return cut;
}

std::string config_folder(const action_places& places)
{
    return places.config_home + "/Thunar";
}

} // namespace

std::string uca_path(const action_places& places)
{
    return config_folder(places) + "/uca.xml";
}

bool merge(const action_places& places, const std::string& launcher, action_result& result)
{
    const std::string path = uca_path(places);
    std::string text;
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists) {
        if (!read_whole_file(path, text)) {
            result.problems.push_back(path + ": cannot be read");
            return false;
        }
        const std::size_t close = text.rfind("</actions>");
        if (!well_formed(text) || close == std::string::npos) {
            result.problems.push_back(path + ": not a well-formed list of actions; left unchanged");
            return false;
        }
        std::vector<std::string> ignored;
        cut_our_blocks(text, ignored);
        std::string blocks;
        for (const texts::command_text& c : texts::commands())
            blocks += texts::thunar_action(c, launcher, std::string());
        text.insert(text.rfind("</actions>"), blocks);
        return write_whole_file(path, text, st.st_mode & 07777, result);
    }

    std::string created;
    if (!make_folders(places.config_home, "Thunar", created, result))
        return false;
    // A file of our own: the first block records the folder (if made) and that the file is ours.
    std::string blocks;
    bool first = true;
    for (const texts::command_text& c : texts::commands()) {
        blocks += texts::thunar_action(c, launcher, first ? (created.empty() ? "uca.xml" : created + ";uca.xml") : "");
        first = false;
    }
    return write_whole_file(path, texts::thunar_file(blocks), 0644, result);
}

bool unmerge(const action_places& places, action_result& result, std::vector<std::string>& folders)
{
    const std::string path = uca_path(places);
    std::string text;
    if (!read_whole_file(path, text))
        return true;   // nothing there, nothing of ours
    if (text.find(unique_id_prefix()) == std::string::npos)
        return true;
    if (!well_formed(text)) {
        result.problems.push_back(path + ": not a well-formed list of actions; left unchanged");
        return false;
    }
    std::vector<std::string> created;
    if (cut_our_blocks(text, created) == 0)
        return true;
    bool file_was_ours = false;
    for (const std::string& c : created)
        file_was_ours |= c == "uca.xml";
    if (file_was_ours && text == texts::thunar_file(std::string())) {
        // The file held nothing but our actions: it goes as it came.
        if (unlink(path.c_str()) != 0) {
            result.problems.push_back(path + ": cannot be removed");
            return false;
        }
        add_recorded_folders(places.config_home, created, folders);
        return true;
    }
    struct stat st {};
    stat(path.c_str(), &st);
    return write_whole_file(path, text, st.st_mode & 07777, result);
}

bool holds_all_actions(const action_places& places)
{
    std::string text;
    if (!read_whole_file(uca_path(places), text) || !well_formed(text))
        return false;
    for (const texts::command_text& c : texts::commands())
        if (text.find(unique_id_prefix() + c.verb + "</unique-id>") == std::string::npos)
            return false;
    return true;
}

} // namespace shellext::thunar
