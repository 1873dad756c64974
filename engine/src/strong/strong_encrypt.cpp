// Encrypting one file into the authenticated format (version 4096). Everything is written in
// order: the info record carries no checksum, so nothing is written twice. Larger files are
// tagged and written on the piece writer's thread while the next piece is read and encrypted.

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
namespace {

// What the piece writer's transform needs from piece to piece (only the thread that transforms
// touches it). A piece is encrypted chunks, each followed by room for its tag; the first one
// comes after the header and the info record, already in place. The reader encrypts and the
// writer tags, so the two threads share the work in either direction.
struct tagging {
    const uint8_t* mac_key;
    uint64_t chunks;
    uint64_t next = 1;
    uint32_t skip = static_cast<uint32_t>(data_offset);
};

void tag_piece(void* state, uint8_t* data, uint32_t length, uint32_t) {
    tagging& s = *static_cast<tagging*>(state);
    uint32_t at = s.skip;
    s.skip = 0;
    while (at < length) {
        const uint32_t size = std::min(chunk_bytes, length - at - static_cast<uint32_t>(tag_bytes));
        const detail::chunk_kind kind = s.next == s.chunks ? detail::chunk_last : detail::chunk_more;
        detail::chunk_tag(s.mac_key, s.next, kind, data + at, size, data + at + size);
        at += size + static_cast<uint32_t>(tag_bytes);
        ++s.next;
    }
}

} // namespace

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

    // Secure memory: the info record in clear and as stored, the file's keys, the keystream.
    work_memory memory(ctx);
    uint8_t* info = memory.info();
    uint8_t* keys = memory.keys();
    uint8_t* record = memory.record();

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

    detail::crypt_chunk(0, info, record, info_size);
    detail::chunk_tag(detail::mac_key(keys), 0, detail::chunk_info, record, info_size, record + info_size);

    // Header and info record go out with the first piece.
    const piece_plan plan(plain_size, static_cast<uint32_t>(data_offset));
    const uint64_t chunks = plan.chunks;
    tagging state{detail::mac_key(keys), chunks};
    {
        d::piece_writer writer = memory.writer(dest, plan, tag_piece, &state);
        uint64_t index = 1, done = 0;
        int last_percent = -1;
        while (index <= chunks) {
            const uint64_t here = plan.chunks_from(index);
            const uint32_t piece_plain = plan.plain_bytes(done, here);
            const uint32_t lead = index == 1 ? static_cast<uint32_t>(data_offset) : 0;
            uint8_t* data = writer.next_data(lead + piece_plain + static_cast<uint32_t>(here * tag_bytes));
            if (lead) {
                std::memcpy(data, header, header_size);
                std::memcpy(data + header_size, record, info_record_size);
            }
            uint32_t at = lead, offset = 0;
            for (uint64_t k = 0; k < here; ++k) {
                const uint32_t size = std::min(chunk_bytes, piece_plain - offset);
                uint32_t got = size;
                if (size && (!source.Read(data + at, got) || got != size)) throw err_exception(err_read, path);
                detail::crypt_chunk_over(index + k, data + at, data + at, size, memory.keystream());
                at += size + static_cast<uint32_t>(tag_bytes);
                offset += size;
            }
            index += here;
            done += offset;
            writer.submit(at, index > chunks);
            d::check_stop(ctx);
            d::report_progress(ctx, last_percent, done, plain_size);
        }
        writer.finish();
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
