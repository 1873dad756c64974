// Decrypting one file of the authenticated format (version 4096). Nothing unauthenticated is
// released: each piece is handed to the piece writer only after every chunk in it passed its
// tag, and any failure removes the partial output. Larger files are decrypted and written on the
// writer's thread while the next piece is read and checked.

#include <algorithm>
#include <cstring>

#include "codec/errors.h"
#include "codec/format.h"
#include "codec/strong_format.h"
#include "item_work.h"
#include "strong_crypto.h"
#include "strong_item.h"
#include "varn32/paths.h"
#include "varn32cipher/varn32cipher.h"

namespace codec::strong {
namespace {

// Reads count bytes unless the file ends first; returns the bytes read.
uint32_t read_up_to(FileStream& source, uint8_t* data, uint32_t count) {
    uint32_t done = 0;
    while (done < count) {
        uint32_t got = count - done;
        if (!source.Read(data + done, got) || got == 0) break;
        done += got;
    }
    return done;
}

// What the piece writer's transform needs from piece to piece (only the thread that transforms
// touches it). A piece is whole chunks as stored, their tags checked; each is decrypted into
// place right after the one before, so the tags drop out.
struct opening {
    uint8_t* keystream;
    uint64_t next = 1;
};

void open_piece(void* state, uint8_t* data, uint32_t length, uint32_t) {
    opening& s = *static_cast<opening*>(state);
    uint32_t at = 0, out = 0;
    while (at < length) {
        const uint32_t size = std::min(chunk_bytes, length - at - static_cast<uint32_t>(tag_bytes));
        detail::crypt_chunk_over(s.next, data + at, data + out, size, s.keystream);
        at += size + static_cast<uint32_t>(tag_bytes);
        out += size;
        ++s.next;
    }
}

} // namespace

void open_file(FileStream& source, key_cache& cache, uint8_t* keys, uint8_t* record, uint8_t* info,
               opened_file& opened) {
    uint8_t header[header_size] = {};
    const uint32_t header_read = read_up_to(source, header, header_size);
    opened.header = parse_header(header);
    opened.header_read = true;
    if (header_read != header_size) throw err_exception(err_checksum);

    // The password is checked on its own, so a wrong one is told from a damaged file.
    const uint8_t* password_key = cache.reading_key(opened.header.salt, opened.header.cost);
    uint8_t expected[tag_bytes];
    detail::password_check(password_key, expected);
    if (!detail::equal16(expected, header + check_offset)) throw err_exception(err_password);
    detail::file_keys(password_key, header + nonce_offset, keys);
    detail::header_tag(detail::mac_key(keys), header, expected);
    if (!detail::equal16(expected, header + header_tag_offset)) throw err_exception(err_checksum);
    varn32cipher::select_algorithm(opened.header.algorithm);
    varn32cipher::select_key_bits(detail::cipher_key(keys), 256); // raw bytes, zeros included

    if (read_up_to(source, record, info_record_size) != info_record_size ||
        !detail::chunk_tag_matches(detail::mac_key(keys), 0, detail::chunk_info, record, info_size,
                                   record + info_size))
        throw err_exception(err_checksum);
    detail::crypt_chunk(0, record, info, info_size);
    opened.name.clear();
    for (std::size_t i = 0; i < info_name_bytes / 2; ++i) {
        const char16_t c = format::get_u16(info + 2 * i);
        if (c == 0) break;
        opened.name.push_back(c);
    }
    opened.plain_size = get_u64(info + info_plain_size_offset);
    opened.modified = get_u64(info + info_time_offset);
    // The size is authenticated: a file of any other length was cut or extended.
    const uint64_t total = source.full_size();
    if (opened.plain_size > total || total != file_size_for(opened.plain_size)) throw err_exception(err_checksum);
    if (!::codec::detail::is_plain_file_name(opened.name)) throw err_exception(err_invalid_file);
}

void decrypt_file(item_context& ctx, const std::u16string& path, FileStream& source, ::codec::detail::pending_output& out,
                  std::u16string& hint) {
    namespace d = ::codec::detail;
    const item_settings& settings = *ctx.settings;
    if (!ctx.strong_keys) throw err_exception(err_version);

    work_memory memory(ctx);
    uint8_t* info = memory.info();
    uint8_t* keys = memory.keys();

    opened_file opened;
    try {
        open_file(source, *ctx.strong_keys, keys, memory.record(), info, opened);
    } catch (const err_exception&) {
        // The hint and algorithm count also when the password is wrong.
        if (opened.header_read) {
            hint = opened.header.hint;
            ctx.file_algorithm = opened.header.algorithm;
        }
        throw;
    }
    hint = opened.header.hint;
    ctx.file_algorithm = opened.header.algorithm;
    const uint64_t plain_size = opened.plain_size;
    const uint64_t total = source.full_size();

    d::create_decrypted_output(ctx, path, opened.name, source, out);
    FileStream& dest = out.stream();

    const piece_plan plan(plain_size);
    const uint64_t chunks = plan.chunks;
    opening state{memory.keystream()};
    {
        d::piece_writer writer = memory.writer(dest, plan, open_piece, &state);
        uint64_t index = 1, done = 0;
        int last_percent = -1;
        while (index <= chunks) {
            const uint64_t here = plan.chunks_from(index);
            const uint32_t piece_plain = plan.plain_bytes(done, here);
            const uint32_t wanted = piece_plain + static_cast<uint32_t>(here * tag_bytes);
            uint8_t* data = writer.next_data(wanted);
            if (read_up_to(source, data, wanted) != wanted) throw err_exception(err_checksum);
            const uint8_t* from = data;
            uint32_t offset = 0;
            for (uint64_t k = 0; k < here; ++k, ++index) {
                const uint32_t size = std::min(chunk_bytes, piece_plain - offset);
                const detail::chunk_kind kind = index == chunks ? detail::chunk_last : detail::chunk_more;
                if (!detail::chunk_tag_matches(detail::mac_key(keys), index, kind, from, size, from + size))
                    throw err_exception(err_checksum);
                from += size + tag_bytes;
                offset += size;
            }
            writer.submit(wanted, index > chunks, offset);
            done += offset;
            d::check_stop(ctx);
            d::report_progress(ctx, last_percent, done, plain_size);
        }
        writer.finish();
    }
    // What the erase step checks the original against, taken after the last read.
    const bool identified = source.Identity(ctx.original);
    source.Close();
    if (!identified) throw err_exception(err_read, path);
    out.commit(settings.overwrite);
    d::note_output_file_system(ctx, out, ctx.destination);
    ctx.stats.bytes_processed += total;
}

} // namespace codec::strong
