#include "item_work.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "codec/errors.h"
#include "codec/key_derivation.h"
#include "codec/strong_format.h"
#include "codec/transform.h"
#include "varn32cipher/varn32cipher.h"
#include "platform_file.h"
#if !defined(VARN32_CIPHER_COMPACT)
#include "random_bytes.h"
#endif
#include "varn32/files.h"
#include "varn32/paths.h"
#include "varn32/random.h"

namespace codec::detail {
namespace {

// 16 random hex digits for a hidden partial name.
std::u16string part_digits() {
#if defined(VARN32_CIPHER_COMPACT)
    return random_string(16);
#else
    uint8_t bytes[8];
    if (!platform::reserved_random_bytes(bytes, sizeof bytes)) return random_string(16);
    static constexpr char16_t hex[] = u"0123456789abcdef";
    std::u16string digits;
    for (const uint8_t b : bytes) {
        digits.push_back(hex[b >> 4]);
        digits.push_back(hex[b & 15]);
    }
    return digits;
#endif
}

} // namespace

void pending_output::create(const std::u16string& destination, bool durable, uint32_t permissions) {
    destination_ = destination;
    permissions_ = permissions & 0777;
    const std::u16string folder = extract_path_from_filename(destination);
    const uint32_t attributes = FileStream::attr_normal | (durable ? FileStream::attr_write_through : 0u);
    // A hidden name of fixed length, so a destination name near the length limit still works.
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary_ = folder + u".ql-" + part_digits() + u".part";
        // Never wider than the finished file, and never open to others while partial.
        created_permissions_ = permissions_ & 0600;
        if (stream_.Open(temporary_, true, FileStream::write_access, FileStream::create_new, attributes, 0,
                         created_permissions_))
            return;
        if (!file_or_dir_exists(temporary_)) break;
    }
    temporary_.clear();
    throw err_exception(err_open, destination);
}

void pending_output::close(uint32_t truncate_position) {
    if (!stream_.is_open()) return;
    // The complete file may open up to its source's bits (the owner's were set at creation).
    bool ok = permissions_ == created_permissions_ || stream_.SetPermissions(permissions_);
#if !defined(VARN32_CIPHER_COMPACT)
    // The file system it went to, for the batch's one durability barrier: its folder's, when
    // the file was created in a folder known by then.
    device_ = stream_.folder_device();
    original_file written;
    if (device_ == 0 && stream_.Identity(written)) device_ = written.identity.device;
#endif
    if (!stream_.Close(truncate_position)) ok = false;
    if (!ok) throw err_exception(err_write, destination_);
}

void pending_output::commit(bool overwrite) {
    close();
    if (platform::move_file(temporary_, destination_, overwrite)) {
        temporary_.clear();
        return;
    }
    if (!overwrite && file_or_dir_exists(destination_)) throw err_exception(err_exists, destination_);
    throw err_exception(err_overwrite);
}

std::u16string pending_output::commit_damaged() {
    close();
    for (int number = 1; number <= 9; ++number) {
        const std::u16string name = number == 1 && !file_or_dir_exists(destination_) ? destination_
                                                                                      : damaged_name(destination_, number);
        if (platform::move_file(temporary_, name, false)) {
            temporary_.clear();
            return name;
        }
        if (!file_or_dir_exists(name)) break;
    }
    throw err_exception(err_overwrite);
}

#if !defined(VARN32_CIPHER_COMPACT)
void note_output_file_system(item_context& context, const pending_output& out, const std::u16string& destination) {
    auto& systems = context.output_file_systems;
    for (const auto& system : systems)
        if (system.first == out.device()) return;
    systems.emplace_back(out.device(), extract_path_from_filename(destination));
}
#endif

std::u16string damaged_name(const std::u16string& destination, int number) {
    const std::size_t slash = destination.rfind(u'/');
    std::size_t dot = destination.rfind(u'.');
    // A leading dot starts a hidden name, not an extension.
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot <= slash + 1) ||
        (slash == std::u16string::npos && dot == 0))
        dot = destination.size();
    std::u16string mark = u" (damaged";
    if (number > 1) {
        mark += u' ';
        mark += static_cast<char16_t>(u'0' + number % 10);
    }
    mark += u')';
    return destination.substr(0, dot) + mark + destination.substr(dot);
}

void sweep_folder_once(item_context& context, const std::u16string& folder) {
    if (context.run_started == 0) return;
    // Outputs come folder by folder: the last one swept is the one asked for again most often.
    auto& swept = context.swept_folders;
    if (!swept.empty() && swept.back() == folder) return;
    if (std::find(swept.begin(), swept.end(), folder) != swept.end()) return;
    swept.push_back(folder);
    platform::remove_stale_parts(folder, context.run_started);
}

void pending_output::discard() {
    if (stream_.is_open()) stream_.Close();
    if (!temporary_.empty()) platform::remove_file(temporary_);
    temporary_.clear();
}

// A stored name must come back as the same single file name, and print as itself: control
// characters (a line break, a terminal escape) would let a name forge output lines.
bool has_control_character(const std::u16string& name) {
    for (const char16_t c : name)
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    return false;
}

// A stored name must be a plain file name: anything that walks out of the output folder, or
// names the folder itself, marks a forged file. Windows (the self-extracting stub) also takes
// '\\' as a separator and ':' for a drive or a stream.
#if defined(_WIN32)
constexpr const char16_t* name_breakers = u"/\\:";
#else
constexpr const char16_t* name_breakers = u"/";
#endif

bool is_plain_file_name(const std::u16string& name) {
    if (name.empty() || name == u"." || name == u"..") return false;
    return name.find_first_of(name_breakers) == std::u16string::npos && !has_control_character(name);
}

#if !defined(VARN32_CIPHER_COMPACT)
bool is_strong_file(FileStream& source) {
    uint8_t start[6] = {};
    uint32_t count = sizeof start;
    const bool strong = source.Read(start, count) && count == sizeof start && std::memcmp(start, "drp", 4) == 0 &&
                        format::get_u16(start + 4) == strong::version;
    source.Seek(0);
    return strong;
}
#endif

SafeBuffer& pooled(item_context& ctx, secure_pool& own, pool_purpose purpose, uint32_t size) {
    SafeBuffer* buffer = (ctx.pool ? ctx.pool : &own)->get(purpose, size);
    if (!buffer) throw err_exception(err_open);
    return *buffer;
}

void create_decrypted_output(item_context& ctx, const std::u16string& path, const std::u16string& stored_name,
                             FileStream& source, pending_output& out) {
    const item_settings& settings = *ctx.settings;
    const std::u16string folder =
        settings.output_folder.empty() ? extract_path_from_filename(path) : settings.output_folder;
    ctx.destination = folder + stored_name;
    check_destination(ctx.destination, path, settings.overwrite, source.full_size());
    sweep_folder_once(ctx, folder);
    out.create(ctx.destination, false, source.permissions());
}

void check_destination(const std::u16string& destination, const std::u16string& source, bool overwrite,
                       uint64_t source_size) {
    if (!overwrite && source_size < late_refusal_size) return;
    if (!file_or_dir_exists(destination)) return;
    if (!overwrite) throw err_exception(err_exists, destination);
    // Replacing the file being read would destroy it (and the erase step would then remove the
    // only copy); a folder cannot be replaced by a file.
    if (is_directory(destination) || platform::same_file(destination, source)) throw err_exception(err_overwrite);
}

void open_source(FileStream& source, const std::u16string& path, bool test_access, uint32_t capacity) {
    // The access test runs only where opening could not tell (most files need none); a file
    // that does not open is tested too, so a denied one still fails as denied.
    const bool opened = source.Open(path, true, FileStream::read_access, FileStream::open_existing, 0, capacity);
    if (test_access && !source.surely_writable() && platform::access_denied(path)) {
        source.Close();
        throw err_exception(err_no_access);
    }
    if (!opened) throw err_exception(err_open);
}

void open_sealed_block(FileStream& source, uint32_t base, const derived_keys& keys, format::header_info& header,
                       uint8_t* sealed) {
    std::array<uint8_t, format::header_size> header_bytes{};
    uint32_t count = format::header_size;
    if (base != 0) source.Seek(static_cast<int32_t>(base));
    source.Read(header_bytes.data(), count);
    header = format::parse_header(header_bytes.data());
    if (header.version == format::version_512) {
        select_transform_row(row_legacy);
        load_legacy_key(keys.key_bytes());
    } else {
        select_transform_row(row_library);
        varn32cipher::select_algorithm(header.algorithm);
        varn32cipher::select_key(keys.key_bytes());
    }
    if (header.sealed_offset != format::header_size)
        source.Seek(static_cast<int32_t>(base + header.sealed_offset));

    count = format::sealed_size;
    source.Read(sealed, count);
    current_buffer_transform(sealed, format::sealed_size, 0);
    if (!format::sealed_verifier_matches(sealed, keys.verifier_text())) throw err_exception(err_password);
}

void write_all(FileStream& stream, const void* data, uint32_t count, const std::u16string& destination) {
    uint32_t n = count;
    if (!stream.Write(data, n) || n != count) throw err_exception(err_write, destination);
}

int percent_of(uint64_t done, uint64_t total) {
    if (total == 0) return 100;
    return static_cast<int>((done * 100 + total / 2) / total);
}

void report_progress(item_context& context, int& last, uint64_t done, uint64_t total) {
    const int percent = percent_of(done, total);
    if (percent == last) return;
    last = percent;
    if (context.on_progress) context.on_progress(percent);
}

void check_stop(item_context& context) {
    if (context.pause_point) context.pause_point();
    if (context.stop_requested && context.stop_requested->load(std::memory_order_acquire)) {
        context.cancelled = true;
        throw err_exception(err_cancelled);
    }
}

namespace {

_log_item new_entry(item_context& context, const std::u16string& source, std::u16string text) {
    _log_item item;
    item.text = std::move(text);
    item.source_path = source;
    item.source_name = extract_filename_from_path(source);
    item.icon = context.icon_for ? context.icon_for(source) : 0;
    return item;
}

} // namespace

void record_success(item_context& context, const std::u16string& source, bool encrypted) {
    auto item = new_entry(context, source, encrypted ? log_text_encrypted : log_text_decrypted);
    item.destination_path = context.destination;
    item.destination_name = extract_filename_from_path(context.destination);
    context.log.push_back(item);
    if (encrypted) {
        ++context.stats.encrypted;
        context.stats.bytes_encrypted += context.current_item_size;
    } else {
        ++context.stats.decrypted;
        context.stats.bytes_decrypted += context.current_item_size;
    }
}

void record_failure(item_context& context, const std::u16string& source, const std::u16string& text,
                    bool encrypting) {
    // A file that failed before it was opened is looked up now.
    if (context.current_item_size == item_context::size_unknown) context.current_item_size = get_filesize(source);
    auto item = new_entry(context, source, text);
    item.destination_path = log_text_error;
    item.destination_name = log_text_error;
    context.log.push_back(item);
    ++context.stats.errors;
    context.stats.bytes_failed += context.current_item_size;
    if (encrypting && context.on_encrypt_failed) context.on_encrypt_failed(text, source);
}

} // namespace codec::detail
