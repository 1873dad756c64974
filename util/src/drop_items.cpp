// Drop blocks (the wire form of the single-instance hand-over and of drops) and text/uri-list
// drops, both read into the same list of paths.
#include "varn32/drop_items.h"

#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

#include "unicode.h"

namespace {

// Paths longer than the system allows cannot name a file: such entries are skipped rather than
// cut to another, shorter path.
constexpr std::size_t max_path_bytes = PATH_MAX - 1;

std::uint32_t load_le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

void read_narrow_names(const drop_block& block, std::size_t pos, string_list& list)
{
    while (pos < block.size() && block[pos] != 0) {
        const auto* start = block.data() + pos;
        const void* zero = std::memchr(start, 0, block.size() - pos);
        if (!zero)
            return;   // a name that runs off the end of the block is no name
        const std::size_t n = std::size_t(static_cast<const std::uint8_t*>(zero) - start);
        if (n <= max_path_bytes)
            list.push_back(make_string(varn32::detail::from_fs(
                std::string_view(reinterpret_cast<const char*>(start), n))));
        pos += n + 1;
    }
}

void read_wide_names(const drop_block& block, std::size_t pos, string_list& list)
{
    const std::string_view bytes(reinterpret_cast<const char*>(block.data()), block.size());
    for (;;) {
        std::optional<std::u16string> name = read_wide_name(bytes, pos);
        if (!name || name->empty())
            return;
        if (name->size() <= max_path_bytes)
            list.push_back(make_string(std::move(*name)));
    }
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool equals_ascii_no_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// The local path of a file: URI, or "" when it is not one.
std::string local_path_of(std::string_view uri)
{
    if (uri.size() < 5 || !equals_ascii_no_case(uri.substr(0, 5), "file:"))
        return {};
    uri.remove_prefix(5);
    if (uri.substr(0, 2) == "//") {
        uri.remove_prefix(2);
        const std::size_t slash = uri.find('/');
        if (slash == std::string_view::npos)
            return {};
        const std::string_view host = uri.substr(0, slash);
        if (!host.empty() && !equals_ascii_no_case(host, "localhost")) {
            char own[HOST_NAME_MAX + 1] = {};
            if (::gethostname(own, sizeof own - 1) != 0 || !equals_ascii_no_case(host, own))
                return {};   // a file on another computer
        }
        uri.remove_prefix(slash);
    }
    if (uri.empty() || uri.front() != '/')
        return {};
    std::string path;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '?' || uri[i] == '#')
            break;
        if (uri[i] == '%') {
            const int hi = i + 2 < uri.size() ? hex_value(uri[i + 1]) : -1;
            const int lo = hi >= 0 ? hex_value(uri[i + 2]) : -1;
            if (lo < 0)
                return {};
            path.push_back(char(hi * 16 + lo));
            i += 2;
        } else {
            path.push_back(uri[i]);
        }
    }
    // A zero byte would end the path early, and so name another file.
    if (path.find('\0') != std::string::npos || path.size() > max_path_bytes)
        return {};
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

bool drop_names_start(std::string_view block, std::size_t& offset, bool& wide)
{
    if (block.size() < drop_header_size)
        return false;
    const auto* header = reinterpret_cast<const std::uint8_t*>(block.data());
    offset = load_le32(header);
    wide = load_le32(header + 16) != 0;
    return offset >= drop_header_size && offset < block.size();
}

std::optional<std::u16string> read_wide_name(std::string_view block, std::size_t& pos)
{
    std::u16string name;
    for (;; pos += 2) {
        if (pos + 1 >= block.size())
            return std::nullopt;
        const char16_t c = char16_t(std::uint8_t(block[pos]) | (std::uint8_t(block[pos + 1]) << 8));
        if (c == 0)
            break;
        name.push_back(c);
    }
    pos += 2;
    return name;
}

drop_block build_drop_block(const string_list& items)
{
    std::vector<std::string> names;
    std::size_t size = drop_header_size;
    for (const auto& item : items) {
        // The file system's bytes of each name, escaped bytes restored; a name that names no file
        // (a zero character would end the list early, another lone surrogate would become another
        // name) and an empty one are left out.
        std::optional<std::string> bytes = item ? varn32::detail::fs_path(*item) : std::nullopt;
        if (!bytes || bytes->empty())
            continue;
        names.push_back(std::move(*bytes));
        size += names.back().size() + 2;
    }
    drop_block block(size, 0);
    block[0] = drop_header_size;
    std::size_t pos = drop_header_size;
    for (const auto& name : names) {
        std::memcpy(block.data() + pos, name.data(), name.size());
        pos += name.size() + 1;
    }
    return block;
}

bool parse_drop_items(drop_block&& block, string_list& list)
{
    list.clear();
    std::size_t offset = 0;
    bool wide = false;
    if (drop_names_start(std::string_view(reinterpret_cast<const char*>(block.data()), block.size()), offset, wide)) {
        if (wide)
            read_wide_names(block, offset, list);
        else
            read_narrow_names(block, offset, list);
    }
    // The receiver owns the block and releases it after reading.
    drop_block().swap(block);
    return !list.empty();
}

bool parse_drop_items(std::string_view uri_list, string_list& list)
{
    list.clear();
    while (!uri_list.empty()) {
        const std::size_t newline = uri_list.find('\n');
        std::string_view line = uri_list.substr(0, newline);
        uri_list.remove_prefix(newline == std::string_view::npos ? uri_list.size() : newline + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::string path = local_path_of(line);
        if (!path.empty())
            list.push_back(make_string(varn32::detail::from_fs(path)));
    }
    return !list.empty();
}
