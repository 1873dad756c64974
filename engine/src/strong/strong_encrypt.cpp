// Encrypting one file into the authenticated format (version 4096). Everything is written in
// order: the info record carries no checksum, so nothing is written twice.

#include <algorithm>
#include <cstring>

#include "codec/errors.h"
#include "codec/format.h"
#include "codec/strong_format.h"
#include "item_work.h"
#include "strong_crypto.h"
#include "strong_item.h"
#include "varn32/files.h"
#include "varn32/paths.h"
#include "varn32cipher/varn32cipher.h"

namespace codec::strong {

void encrypt_file(item_context& ctx, const std::u16string& path, FileStream& source, ::codec::detail::pending_output& out,
                  std::u16string&) {
    namespace d = ::codec::detail;
    const item_settings& settings = *ctx.settings;
    if (!ctx.strong_keys) throw err_exception(err_open);
    const uint64_t plain_size = source.full_size();
    const int algorithm = varn32cipher::get_selected_algorithm();
    ctx.written_algorithm = static_cast<uint8_t>(algorithm);

    const std::u16string name = extract_filename_from_path(path);
    if (name.size() > format::stored_name_max_units || d::has_control_character(name))
        throw err_exception(err_open, path);
    file_time created, accessed, written;
    const uint64_t modified = get_file_or_dir_creation_time(path, created, accessed, written) ? written.value() : 0;

    // Secure memory: the info record in clear, the file's keys, and the two halves of the
    // data buffer (plaintext and encrypted chunks with their tags).
    work_memory memory(ctx);
    memory.limit_to(plain_size);
    uint8_t* info = memory.info();
    uint8_t* keys = memory.keys();
    uint8_t* plain = memory.plain();
    uint8_t* sealed = memory.sealed();

    // Header and keys.
    uint8_t header[header_size];
    const format::header_bytes classic = format::build_header(algorithm, settings.hint);
    std::memcpy(header, classic.data(), classic.size());
    format::put_u16(header + 4, version);
    salt_type salt;
    costs cost;
    const uint8_t* password_key = ctx.strong_keys->writing_key(salt, cost);
    std::memcpy(header + salt_offset, salt.data(), salt_bytes);
    format::put_u32(header + passes_offset, cost.passes);
    format::put_u32(header + memory_offset, cost.memory_kib);
    if (!detail::random_fill(header + nonce_offset, nonce_bytes)) throw err_exception(err_open);
    detail::password_check(password_key, header + check_offset);
    detail::file_keys(password_key, header + nonce_offset, keys);
    detail::header_tag(detail::mac_key(keys), header, header + header_tag_offset);
    varn32cipher::select_key_bits(detail::cipher_key(keys), 256); // raw bytes, zeros included

    // The info record: name, size, time; the unused bytes are zero.
    std::memset(info, 0, info_size);
    for (std::size_t i = 0; i < name.size(); ++i) format::put_u16(info + 2 * i, name[i]);
    put_u64(info + info_plain_size_offset, plain_size);
    put_u64(info + info_time_offset, modified);

    std::u16string obfuscated;
    if (settings.obfuscate_names) obfuscated = obfuscated_name();
    ctx.destination =
        encrypted_destination(path, settings.output_folder, settings.obfuscate_names ? &obfuscated : nullptr);
    d::check_destination(ctx.destination, path, settings.overwrite, source.full_size());
    d::sweep_folder_once(ctx, extract_path_from_filename(ctx.destination));
    out.create(ctx.destination, false, source.permissions());
    FileStream& dest = out.stream();

    // Header and info record go out with the first piece.
    std::memcpy(sealed, header, header_size);
    detail::crypt_chunk(0, info, sealed + header_size, info_size);
    detail::chunk_tag(detail::mac_key(keys), 0, detail::chunk_info, sealed + header_size, info_size,
                      sealed + header_size + info_size);
    uint32_t lead = static_cast<uint32_t>(data_offset);

    const uint64_t chunks = chunk_count(plain_size);
    uint64_t index = 1, done = 0;
    int last_percent = -1;
    while (index <= chunks) {
        const uint64_t left = plain_size - done;
        const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(left, uint64_t{piece_chunks} * chunk_bytes));
        uint32_t got = wanted;
        if (wanted && (!source.Read(plain, got) || got != wanted)) throw err_exception(err_read, path);
        uint8_t* to = sealed + lead;
        uint32_t offset = 0;
        do {
            const uint32_t length = std::min(chunk_bytes, got - offset);
            const detail::chunk_kind kind = index == chunks ? detail::chunk_last : detail::chunk_more;
            detail::crypt_chunk(index, plain + offset, to, length);
            detail::chunk_tag(detail::mac_key(keys), index, kind, to, length, to + length);
            to += length + tag_bytes;
            offset += length;
            done += length;
            ++index;
            d::check_stop(ctx);
            d::report_progress(ctx, last_percent, done, plain_size);
        } while (offset < got);
        d::write_all(dest, sealed, static_cast<uint32_t>(to - sealed), ctx.destination);
        lead = 0;
    }
    // A source that changed while it was read would lose what changed (and its original would
    // be erased).
    uint32_t extra = 1;
    uint8_t probe = 0;
    // What the erase step checks the original against is taken after the last read.
    if ((source.Read(&probe, extra) && extra != 0) || !source.Identity(ctx.original) ||
        source.ChangedSinceOpen(ctx.original.identity))
        throw err_exception(err_read, path);

    ctx.stats.bytes_processed += plain_size;
    out.close();
    source.Close();
    out.commit(settings.overwrite);
    d::note_output_file_system(ctx, out, ctx.destination);
}

} // namespace codec::strong
