#include "program/encrypt_folders_file.h"

#include "data_file_io.h"
#include "ini_text.h"
#include "program/data_messages.h"
#include "program/leading_int.h"
#include "varn32/files.h"
#include "varn32/ini.h"
#include "varn32/strings.h"
#include "varn32/values.h"
#include "varn32cipher/safe_buffer.h"
#include "varn32qrypt/qrypt2.h"

namespace {

using ini_text::wiped_string;
using varn32qrypt::qrypt_outcome;

constexpr char16_t header_section[] = u"Header";
constexpr char16_t file_version_key[] = u"FileVersion";
constexpr char16_t file_version[] = u"0.9";

struct flag_key {
    const char16_t* name;
    bool quenderlock::_auto_folder_item::*field;
};
constexpr flag_key flag_keys[] = {
    {u"Recurse", &quenderlock::_auto_folder_item::recurse},         {u"Obfuscate", &quenderlock::_auto_folder_item::obfuscate},
    {u"Overwrite", &quenderlock::_auto_folder_item::overwrite},     {u"RunOnExit", &quenderlock::_auto_folder_item::run_on_exit},
    {u"RunOnLogoff", &quenderlock::_auto_folder_item::run_on_logoff}, {u"RunOnShutdown", &quenderlock::_auto_folder_item::run_on_shutdown},
};

std::u16string folder_section(long n) { return ini_text::numbered_section(u"FOLDER", n); }

std::u16string with_path(const char16_t* message, const std::u16string& path) {
    std::u16string text = message;
    const auto at = text.find(u"%s");
    if (at != std::u16string::npos) text.replace(at, 2, path);
    return text;
}

// Fills item from the keys of its section in the opened text; a flag that cannot be read keeps
// its default.
void read_item(const ini_text_reader& text, const std::u16string& section, quenderlock::_auto_folder_item& item,
               std::vector<std::u16string>& messages) {
    wiped_string value;
    if (text.get(section, u"Password", value.text)) item.set_password_text(value.text);
    if (text.get(section, u"PasswordHint", value.text)) item.hint = value.text;
    if (text.get(section, u"Algorithm", value.text)) item.algorithm = leading_int(value.text);
    for (const auto& key : flag_keys) {
        if (!text.get(section, key.name, value.text)) continue;
        try {
            item.*key.field = boolean_from_str(value.text);
        } catch (const parse_error& message) {
            messages.push_back(message);
        }
    }
}

// Writes one text value so that it reads back unchanged.
bool write_text(std::string& text, const std::u16string& section, const char16_t* key, std::u16string_view value) {
    if (!ini_text::storable(value)) return false;
    wiped_string stored;
    ini_text::protect(value, stored.text);
    return set_ini_text(text, section, key, stored.text);
}

bool write_item(std::string& text, long n, const quenderlock::_auto_folder_item& item) {
    const std::u16string section = folder_section(n);
    bool ok = write_text(text, section, u"Path", item.path) &&
              write_text(text, section, u"Password", item.password_text()) &&
              write_text(text, section, u"PasswordHint", item.hint) &&
              set_ini_text(text, section, u"Algorithm", val_to_str(item.algorithm));
    for (const auto& key : flag_keys) ok = ok && set_ini_text(text, section, key.name, item.*key.field ? u"1" : u"0");
    return ok;
}

// The list's text, in memory that is wiped when it goes: reserved once for the longest text the
// list can make (three UTF-8 bytes per character, quotes, names and line breaks), so it is never
// moved and leaves no copy behind.
struct list_text {
    std::string text;
    explicit list_text(const auto_folder_list& list) {
        std::size_t bound = 64;
        for (const auto& item : list)
            bound += 512 + 3 * (item->path.size() + item->password_text().size() + item->hint.size());
        text.reserve(bound);
    }
    list_text(const list_text&) = delete;
    list_text& operator=(const list_text&) = delete;
    ~list_text() { secure_wipe(text.data(), text.size()); }
};

// Writes the whole list as settings text in memory and protects it from there under the data
// file's own binding: the passwords never reach the disk in clear, and the file is replaced only
// once its next version is completely written.
bool write_protected_file(const std::u16string& path, const auto_folder_list& list) {
    const std::string target = data_file_io::fs_path(path);
    list_text plain(list);
    bool ok = set_ini_text(plain.text, header_section, file_version_key, file_version);
    long n = 1;
    for (const auto& item : list) ok = ok && write_item(plain.text, n++, *item);
    if (!ok || plain.text.size() > varn32qrypt::max_file_size) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(plain.text.data());
    return varn32qrypt::qrypt_write(target, varn32qrypt::default_binding(target), bytes,
                                    static_cast<uint32_t>(plain.text.size())) == qrypt_outcome::scrambled &&
           data_file_io::make_hidden_read_only(target);
}

} // namespace

std::vector<std::u16string> load_encrypt_folders(const std::u16string& path, auto_folder_list& list,
                                                 int safebuffers_type) {
    list.clear();
    std::vector<std::u16string> messages;
    if (!file_or_dir_exists(path)) return messages;
    const std::string file = data_file_io::fs_path(path);

    // The file is opened into secure memory and never written while it is read: the passwords
    // are never on disk in clear, not even when the program stops halfway.
    SafeBuffer plain;
    uint32_t size = 0;
    const qrypt_outcome opened = varn32qrypt::qrypt_read(file, varn32qrypt::default_binding(file), plain, size);
    if (opened != qrypt_outcome::restored) {
        // Only a file protected for this user and left as written is trusted. A plain one or a
        // tampered one goes; one that could not be read at all (an unusable key file, say) stays.
        if (opened != qrypt_outcome::failed) data_file_io::remove_file(file);
        messages.push_back(msg_load_reset);
        return messages;
    }
    const ini_text_reader text(std::string_view(reinterpret_cast<const char*>(plain.data()), size));
    data_file_io::make_hidden_read_only(file); // readable by its owner only, as it is written

    std::u16string version;
    if (!text.get(header_section, file_version_key, version)) {
        data_file_io::remove_file(file);
        messages.push_back(msg_load_reset);
        return messages;
    }
    for (long n = 1;; ++n) {
        const std::u16string section = folder_section(n);
        std::u16string folder;
        if (!text.get(section, u"Path", folder)) break;
        auto item = new_auto_folder_item(std::move(folder), safebuffers_type);
        if (!item) break;
        read_item(text, section, *item, messages);
        list.push_back(std::move(item));
    }
    return messages;
}

std::optional<folder_problem> find_folder_problem(const auto_folder_list& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const quenderlock::_auto_folder_item& item = *list[i];
        if (item.password_text().empty()) return folder_problem{i, with_path(msg_folder_no_password, item.path)};
        if (!item.run_on_exit && !item.run_on_logoff && !item.run_on_shutdown)
            return folder_problem{i, with_path(msg_folder_no_condition, item.path)};
    }
    return std::nullopt;
}

encrypt_folders_save_result save_encrypt_folders(const std::u16string& path, auto_folder_list& list) {
    if (auto problem = find_folder_problem(list)) return {false, problem->index, std::move(problem->message)};
    if (!write_protected_file(path, list)) return {false, std::nullopt, msg_save_failed};
    list.clear();
    return {true, std::nullopt, {}};
}
