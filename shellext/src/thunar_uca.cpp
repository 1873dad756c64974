#include "thunar_uca.h"

#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "action_texts.h"

namespace shellext::thunar {
namespace {

std::string unique_id_prefix()
{
    return "<unique-id>" + texts::xml_escape(texts::handler_marker()) + " ";
}

// The stretches of text that are no elements: comments, CDATA sections and processing
// instructions, as [begin, end) pairs. A "</actions>" or an id in one of them means nothing.
std::vector<std::pair<std::size_t, std::size_t>> non_element_spans(const std::string& text)
{
    static const std::pair<std::string_view, std::string_view> kinds[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        for (const auto& [open, close] : kinds) {
            if (text.compare(at, open.size(), open) != 0)
                continue;
            const std::size_t end = text.find(close, at + open.size());
            const std::size_t stop = end == std::string::npos ? text.size() : end + close.size();
            spans.emplace_back(at, stop);
            at = stop - 1;
            break;
        }
    }
    return spans;
}

bool inside(const std::vector<std::pair<std::size_t, std::size_t>>& spans, std::size_t at)
{
    for (const auto& [begin, end] : spans)
        if (at >= begin && at < end)
            return true;
    return false;
}

// Where the root's closing tag starts: the last "</actions>" outside comments and the like.
std::size_t closing_tag(const std::string& text)
{
    const auto spans = non_element_spans(text);
    for (std::size_t at = text.rfind("</actions>"); at != std::string::npos;
         at = at == 0 ? std::string::npos : text.rfind("</actions>", at - 1))
        if (!inside(spans, at))
            return at;
    return std::string::npos;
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
    std::size_t from = 0;
    for (std::size_t at = text.find(id); at != std::string::npos; at = text.find(id, from)) {
        // Our id in a comment of the user's is the user's text.
        if (inside(non_element_spans(text), at)) {
            from = at + 1;
            continue;
        }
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
        if (!well_formed(text) || closing_tag(text) == std::string::npos) {
            result.problems.push_back(path + ": not a well-formed list of actions; left unchanged");
            return false;
        }
        std::vector<std::string> ignored;
        cut_our_blocks(text, ignored);
        std::string blocks;
        for (const texts::command_text& c : texts::commands())
            blocks += texts::thunar_action(c, launcher, std::string());
        text.insert(closing_tag(text), blocks);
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
    // Read as Thunar reads it: the ids of the root's <action> elements, not the text.
    std::string text;
    if (!read_whole_file(uca_path(places), text))
        return false;
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || !root || std::string(root->Value()) != "actions")
        return false;
    std::vector<std::string> ids;
    for (const TiXmlElement* action = root->FirstChildElement("action"); action;
         action = action->NextSiblingElement("action"))
        if (const TiXmlElement* id = action->FirstChildElement("unique-id"); id && id->GetText())
            ids.emplace_back(id->GetText());
    for (const texts::command_text& c : texts::commands())
        if (std::find(ids.begin(), ids.end(), texts::handler_marker() + " " + c.verb) == ids.end())
            return false;
    return true;
}

} // namespace shellext::thunar
