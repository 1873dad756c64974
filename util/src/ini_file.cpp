// Settings files with the semantics of the classic private-profile calls, on UTF-8 text.
#include "varn32/ini.h"

#include <mutex>
#include <string>
#include <vector>

#include "file_io.h"
#include "unicode.h"
#include "varn32/strings.h"
#include "varn32cipher/safe_buffer.h"


namespace {

constexpr std::size_t max_value = 1023;   // the classic 1024-character result buffer

enum class line_kind { blank, section, entry };

// One line of the file: byte range of its text (line break excluded) and what it holds.
struct ini_line {
    std::size_t begin = 0, end = 0, next = 0;
    line_kind kind = line_kind::blank;
    std::string name;    // section or key name, UTF-8, blanks trimmed
    std::string value;   // entry value, UTF-8, blanks trimmed
};

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::vector<ini_line> parse(std::string_view text)
{
    std::vector<ini_line> lines;
    std::size_t pos = 0;
    // A UTF-8 byte order mark is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        pos = 3;
    while (pos < text.size()) {
        ini_line line;
        line.begin = pos;
        const std::size_t newline = text.find('\n', pos);
        line.end = newline == std::string_view::npos ? text.size() : newline;
        line.next = newline == std::string_view::npos ? text.size() : newline + 1;
        if (line.end > line.begin && text[line.end - 1] == '\r')
            --line.end;
        const std::string_view body = trim(text.substr(line.begin, line.end - line.begin));
        if (!body.empty() && body.front() == '[') {
            line.kind = line_kind::section;
            const std::size_t close = body.find(']');
            line.name = trim(body.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        } else if (!body.empty()) {
            line.kind = line_kind::entry;
            const std::size_t eq = body.find('=');
            line.name = trim(body.substr(0, eq));
            if (eq != std::string_view::npos)
                line.value = trim(body.substr(eq + 1));
        }
        lines.push_back(std::move(line));
        pos = lines.back().next;
    }
    return lines;
}

bool same_name(const std::string& stored, std::u16string_view wanted)
{
    return equals_no_case(varn32::detail::utf8_to_utf16(stored), wanted);
}

// Index of the first section line named section, or lines.size().
std::size_t find_section(const std::vector<ini_line>& lines, std::u16string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == line_kind::section && same_name(lines[i].name, section))
            return i;
    return lines.size();
}

// One past the last line of the section that starts at index s.
std::size_t section_end(const std::vector<ini_line>& lines, std::size_t s)
{
    std::size_t i = s + 1;
    while (i < lines.size() && lines[i].kind != line_kind::section)
        ++i;
    return i;
}

std::size_t find_key(const std::vector<ini_line>& lines, std::size_t s, std::size_t e, std::u16string_view key)
{
    for (std::size_t i = s + 1; i < e; ++i)
        if (lines[i].kind == line_kind::entry && same_name(lines[i].name, key))
            return i;
    return e;
}

std::u16string cut(std::u16string text)
{
    if (text.size() > max_value) {
        text.resize(max_value);
        // Never leave half of a surrogate pair at the end.
        if (text.back() >= 0xD800 && text.back() <= 0xDBFF)
            text.pop_back();
    }
    return text;
}

bool has_any(std::u16string_view text, std::u16string_view forbidden)
{
    return text.find_first_of(forbidden) != std::u16string_view::npos;
}

// Writes to one settings file are serialised within the process, so that two threads that
// change different keys do not lose one of the changes.
std::mutex write_mutex;

} // namespace

namespace {

// Wipes the names and values of parsed lines, which may be secrets.
void wipe_lines(std::vector<ini_line>& lines)
{
    for (ini_line& line : lines) {
        secure_wipe(line.name.data(), line.name.size());
        secure_wipe(line.value.data(), line.value.size());
    }
}

// The value of key in parsed lines, or the default.
std::u16string lookup(const std::vector<ini_line>& lines, std::u16string_view section, std::u16string_view key,
                      const char16_t* default_value)
{
    std::u16string result = default_value ? std::u16string(default_value) : std::u16string();
    const std::size_t s = find_section(lines, section);
    if (s < lines.size()) {
        const std::size_t e = section_end(lines, s);
        const std::size_t k = find_key(lines, s, e, key);
        if (k < e) {
            std::string_view stored = lines[k].value;
            // A value in matching quotes loses them.
            if (stored.size() >= 2 && (stored.front() == '"' || stored.front() == '\'') &&
                stored.back() == stored.front())
                stored = stored.substr(1, stored.size() - 2);
            result = varn32::detail::utf8_to_utf16(stored);
        }
    }
    return result;
}

} // namespace

std::optional<std::string> read_ini_text(std::u16string_view file)
{
    const auto path = varn32::detail::fs_path(file);
    return path && !path->empty() ? varn32::detail::read_whole_file(*path) : std::nullopt;
}

bool write_ini_text(std::u16string_view file, std::string_view text)
{
    const auto path = varn32::detail::fs_path(file);
    return path && !path->empty() && varn32::detail::replace_file(*path, text);
}

bool get_ini(std::u16string_view file, std::u16string_view section, std::u16string_view key,
             std::u16string& value, const char16_t* default_value)
{
    const auto text = read_ini_text(file);
    value = cut(text ? lookup(parse(*text), section, key, default_value)
                     : (default_value ? std::u16string(default_value) : std::u16string()));
    return !value.empty();
}

struct ini_text_reader::parsed {
    std::vector<ini_line> lines;
};

ini_text_reader::ini_text_reader(std::string_view text) : parsed_(new parsed{parse(text)}) {}

ini_text_reader::~ini_text_reader()
{
    wipe_lines(parsed_->lines);
}

bool ini_text_reader::get(std::u16string_view section, std::u16string_view key, std::u16string& value,
                          const char16_t* default_value) const
{
    value = cut(lookup(parsed_->lines, section, key, default_value));
    return !value.empty();
}

bool get_ini_text(std::string_view text, std::u16string_view section, std::u16string_view key,
                  std::u16string& value, const char16_t* default_value)
{
    return ini_text_reader(text).get(section, key, value, default_value);
}

bool set_ini_text(std::string& text, std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    // Names and values that would change the file's structure are refused, not written.
    static constexpr std::u16string_view breaks(u"\r\n\0", 3);
    if (key.empty() || has_any(section, breaks) || has_any(section, u"]") || has_any(key, breaks) ||
        has_any(key, u"=") || key.front() == u'[' || has_any(value, breaks))
        return false;
    const std::string newline = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string entry = varn32::detail::utf16_to_utf8(key) + "=" + varn32::detail::utf16_to_utf8(value);

    auto lines = parse(text);
    const std::size_t s = find_section(lines, section);
    if (s == lines.size()) {
        if (!text.empty() && text.back() != '\n')
            text += newline;
        if (!text.empty())
            text += newline;
        text += "[";
        text += varn32::detail::utf16_to_utf8(section);
        text += "]";
        text += newline;
        text += entry;
        text += newline;
    } else {
        const std::size_t e = section_end(lines, s);
        const std::size_t k = find_key(lines, s, e, key);
        if (k < e) {
            // Replaced in place; the key keeps the spelling it has in the file.
            const ini_line& line = lines[k];
            secure_wipe(entry.data(), entry.size());
            entry = line.name + "=" + varn32::detail::utf16_to_utf8(value);
            text.replace(line.begin, line.end - line.begin, entry);
        } else {
            // Appended after the section's last entry, before any blank lines that follow it.
            std::size_t last = s;
            for (std::size_t i = s + 1; i < e; ++i)
                if (lines[i].kind != line_kind::blank)
                    last = i;
            const ini_line& after = lines[last];
            if (after.next == text.size() && text.back() != '\n') {
                // The last line of the file has no line break yet.
                text += newline;
                text += entry;
                text += newline;
            } else {
                entry += newline;
                text.insert(after.next, entry);
            }
        }
    }
    // The text may hold secrets (the encrypt-folders list builds its passwords here): the copies
    // made on the way go the way of get_ini_text's.
    secure_wipe(entry.data(), entry.size());
    wipe_lines(lines);
    return true;
}

bool set_ini(std::u16string_view file, std::u16string_view section, std::u16string_view key, std::u16string value)
{
    const auto path = varn32::detail::fs_path(file);
    if (!path || path->empty())
        return false;

    std::lock_guard<std::mutex> lock(write_mutex);
    bool missing = false;
    auto existing = varn32::detail::read_whole_file(*path, &missing);
    if (!existing && !missing)
        return false;   // unreadable: never replace what we could not read
    std::string text = existing ? std::move(*existing) : std::string();
    return set_ini_text(text, section, key, value) && varn32::detail::replace_file(*path, text);
}
