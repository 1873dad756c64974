// Decrypting one ".drp" file. The CRC-32 of the output is computed while it is written, so the
// output is never read back.

#include <algorithm>
#include <array>

#include "codec/crc32.h"
#include "codec/errors.h"
#include "codec/file_item.h"
#include "codec/file_stream.h"
#include "codec/format.h"
#include "codec/transform.h"
#include "item_work.h"
#include "piece_writer.h"
#include "varn32/files.h"
#include "varn32/paths.h"
#include "varn32cipher/safe_buffer.h"
#include "varn32cipher/varn32cipher.h"

namespace codec {
namespace {

void decrypt_file(item_context& ctx, const std::u16string& path, FileStream& source, detail::pending_output& out,
                  std::u16string& hint) {
    const item_settings& settings = *ctx.settings;
    const uint32_t base = ctx.source_offset;
    // The data is read straight into the writer's slots: the stream needs no buffer of its own.
    detail::open_source(source, path, base == 0, 0);
    detail::note_item_size(ctx, source);
#if !defined(VARN32_CIPHER_COMPACT)
    // The self-extracting stub reads only the compatible format.
    if (base == 0 && ctx.strong_decrypt && detail::is_strong_file(source)) {
        ctx.strong_decrypt(ctx, path, source, out, hint);
        return;
    }
#endif

    format::header_info header;
    // The hint and algorithm count also when the password is wrong.
    auto take_header = [&] {
        hint = header.hint;
        if (header.version == format::version_1024 || header.version == format::version_2048)
            ctx.file_algorithm = header.algorithm;
    };

    detail::secure_pool own;
    format::sealed_fields fields;
    {
        uint8_t* sealed = detail::pooled(ctx, own, detail::pool_sealed, format::sealed_size).data();
        const detail::wipe_on_exit sealed_wipe{sealed, format::sealed_size};
        try {
            detail::open_sealed_block(source, base, *ctx.keys, header, sealed);
        } catch (const err_exception&) {
            take_header();
            throw;
        }
        take_header();
        fields = format::read_sealed_fields(sealed);
    }
    if (!detail::is_plain_file_name(fields.stored_name)) throw err_exception(err_invalid_file);

    detail::create_decrypted_output(ctx, path, fields.stored_name, source, out);
    FileStream& dest = out.stream();

    // Only the plain size goes out; the filler of the last block is never written. Larger files
    // are decrypted, checksummed and written on a second thread while the next piece is read.
    uint32_t count = 0;
    uint32_t crc = 0;
    uint64_t done = 0, written = 0;
    int last_percent = -1;
    const bool threaded = fields.plain_size >= detail::piece_writer::threaded_size;
    const uint32_t piece_data = detail::piece_writer::piece_data_for(threaded);
    SafeBuffer& slots = detail::pooled(ctx, own, detail::pool_pieces,
                                       detail::piece_writer::memory_needed(0, piece_data, threaded));
    {
        detail::piece_writer writer(
            dest, ctx.destination, nullptr, 0, piece_data, threaded,
            [](void* checksum, uint8_t* data, uint32_t length, uint32_t kept) {
                current_buffer_transform(data, length, 0);
                auto& crc_so_far = *static_cast<uint32_t*>(checksum);
                crc_so_far = crc32_update(crc_so_far, data, kept);
            },
            &crc, slots);
        const uint64_t total = source.full_size() - base;
        while (done < fields.data_size) {
            const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(piece_data, fields.data_size - done));
            uint8_t* data = writer.next_data(wanted);
            count = wanted;
            if (!source.Read(data, count) || count == 0) break;
            const uint32_t blocks = count / format::block_size * format::block_size;
            const uint32_t kept = static_cast<uint32_t>(std::min<uint64_t>(blocks, fields.plain_size - written));
            done += count;
            const bool last = done >= fields.data_size || count < wanted || blocks == 0;
            written += kept;
            writer.submit(blocks, last, kept);
            detail::check_stop(ctx);
            detail::report_progress(ctx, last_percent, done, total);
            if (last) break;
        }
        writer.finish();
    }
    const uint64_t source_size = source.size();
#if !defined(VARN32_CIPHER_COMPACT)
    // What the erase step checks the original against (the stub erases nothing).
    const bool identified = source.Identity(ctx.original);
    source.Close();
    if (!identified) throw err_exception(err_read, path);
#else
    source.Close();
#endif
    if (written != fields.plain_size || crc != fields.checksum) {
        // A damaged file still leaves its output, for what can be saved from it; never over an
        // existing file. A small file's destination was not looked up beforehand: taken, with
        // overwriting off, it fails as it would have before anything was written.
        if (!settings.overwrite && file_or_dir_exists(ctx.destination)) throw err_exception(err_exists, ctx.destination);
        throw err_exception(err_checksum, out.commit_damaged());
    }
    out.commit(settings.overwrite);
#if !defined(VARN32_CIPHER_COMPACT)
    detail::note_output_file_system(ctx, out, ctx.destination);
#endif
    ctx.stats.bytes_processed += source_size;
}

} // namespace

bool decrypt_item(item_context& ctx, const std::u16string& path) {
    FileStream source;
    detail::pending_output out;
    std::u16string hint;
    ctx.destination.clear();
#if !defined(VARN32_CIPHER_COMPACT)
    ctx.original = {};
#endif
    try {
        decrypt_file(ctx, path, source, out, hint);
    } catch (const err_exception& e) {
        out.discard();
        source.Close();
        std::u16string text = e.text();
        if (e.code() == err_password && !hint.empty()) text += u", Password Hint: " + hint;
        detail::record_failure(ctx, path, text, false);
        return false;
    }
    detail::record_success(ctx, path, false);
    return true;
}

} // namespace codec
