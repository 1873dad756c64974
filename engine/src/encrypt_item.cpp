// Encrypting one file. The contents are read once: the CRC-32 is computed while the data is
// encrypted, and the sealed block that holds it is written last, at its place after the header.

#include <array>

#include "codec/crc32.h"
#include "codec/errors.h"
#include "codec/file_item.h"
#include "codec/file_stream.h"
#include "codec/format.h"
#include "codec/transform.h"
#include "item_work.h"
#include "piece_writer.h"
#include "random_bytes.h"
#include "secure_pool.h"
#include "varn32/paths.h"
#include "varn32cipher/safe_buffer.h"
#include "varn32cipher/varn32cipher.h"

namespace codec {
namespace {

using detail::piece_writer;

void encrypt_file(item_context& ctx, const std::u16string& path, FileStream& source, detail::pending_output& out) {
    const item_settings& settings = *ctx.settings;
    // The data is read straight into the writer's slots: the stream needs no buffer of its own.
    detail::open_source(source, path, true, 0);
    detail::note_item_size(ctx, source);
    if (settings.strong_format) {
        // Without the authenticated format built in, no file is written in the wrong one.
        if (!ctx.strong_encrypt) throw err_exception(err_version);
        std::u16string unused;
        ctx.strong_encrypt(ctx, path, source, out, unused);
        return;
    }
    if (source.full_size() > format::max_plain_size) throw err_exception(err_too_large);
    const uint32_t plain_size = source.size();
    const uint32_t data_size = format::data_size_for(plain_size);

    const int algorithm = varn32cipher::get_selected_algorithm();
    const format::header_bytes header = format::build_header(algorithm, settings.hint);
    ctx.written_algorithm = static_cast<uint8_t>(algorithm);

    const std::u16string name = extract_filename_from_path(path);
    if (name.size() > format::stored_name_max_units) throw err_exception(err_open, path);
    // Its stored name could never be decrypted again: said as it is, not as an open error.
    if (detail::has_control_character(name)) throw err_exception(err_control_name, path);

    // The sealed block before encryption holds the verifier: secure memory, wiped after use.
    detail::secure_pool own;
    uint8_t* sealed = detail::pooled(ctx, own, detail::pool_sealed, format::sealed_size).data();
    const detail::wipe_on_exit sealed_wipe{sealed, format::sealed_size};
    if (!platform::reserved_random_bytes(sealed, format::sealed_size)) throw err_exception(err_open);
    format::write_sealed_verifier(sealed, ctx.keys->verifier_text());

    std::u16string obfuscated;
    if (settings.obfuscate_names) obfuscated = obfuscated_name();
    ctx.destination = encrypted_destination(path, settings.output_folder,
                                            settings.obfuscate_names ? &obfuscated : nullptr);
    detail::check_destination(ctx.destination, path, settings.overwrite, source.full_size());
    detail::sweep_folder_once(ctx, extract_path_from_filename(ctx.destination));
    out.create(ctx.destination, false, source.permissions());
    FileStream& dest = out.stream();

    // The header goes out first with a zeroed place for the sealed block, which is filled once
    // its checksum is known (written in place afterwards, unless the file fit one piece). Larger
    // files are read and written in pieces of several chunks
    // (fewer system calls), encrypted and written on a second thread while the next piece is
    // read and checksummed.
    std::array<uint8_t, format::data_offset> lead{};
    std::copy(header.begin(), header.end(), lead.begin());
    const bool threaded = plain_size >= piece_writer::threaded_size;
    const uint32_t piece_data = piece_writer::piece_data_for(threaded);
    SafeBuffer& slots =
        detail::pooled(ctx, own, detail::pool_pieces, piece_writer::memory_needed(lead.size(), piece_data, threaded));
    piece_writer writer(
        dest, ctx.destination, lead.data(), lead.size(), piece_data, threaded,
        [](void*, uint8_t* data, uint32_t length, uint32_t) { current_buffer_transform(data, length, 1); }, nullptr,
        slots);

    uint32_t crc = 0;
    uint64_t done = 0;
    int last_percent = -1;
    // The sealed block once the checksum is known. A file that fits one piece (most small files)
    // gets it into the lead before anything is written, so it goes out in a single write.
    const auto seal = [&] {
        format::sealed_fields fields;
        fields.stored_name = name;
        fields.plain_size = plain_size;
        fields.data_size = data_size;
        fields.checksum = crc;
        format::write_sealed_fields(sealed, fields);
        current_buffer_transform(sealed, format::sealed_size, 1);
    };
    bool sealed_in_lead = false;
    const auto seal_into_lead = [&] {
        seal();
        std::copy(sealed, sealed + format::sealed_size, lead.begin() + format::header_size);
        writer.replace_lead(lead.data());
        sealed_in_lead = true;
    };
    if (plain_size == 0) seal_into_lead();
    while (done < plain_size) {
        const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(piece_data, plain_size - done));
        uint8_t* data = writer.next_data(wanted);
        uint32_t got = wanted;
        if (!source.Read(data, got) || got == 0) break;
        const bool first = done == 0;
        for (uint32_t offset = 0; offset < got; offset += chunk_size) {
            const uint32_t count = std::min(chunk_size, got - offset);
            crc = crc32_update(crc, data + offset, count);
            done += count;
            detail::check_stop(ctx);
            detail::report_progress(ctx, last_percent, done, plain_size);
        }
        if (first && done == plain_size) seal_into_lead();
        // The last piece goes out up to the block boundary; its filler is what the slot holds.
        writer.submit(format::data_size_for(got), done == plain_size);
        if (got < wanted) break; // the source ended early
    }
    writer.finish();
    secure_wipe(lead.data(), lead.size());
    // A source that shrank while it was read would give a file that cannot decrypt; one that
    // grew or was rewritten would lose what changed (and its original would be erased).
    if (done != plain_size || !source.Identity(ctx.original) || source.ChangedSinceOpen(ctx.original.identity))
        throw err_exception(err_read, path);

    if (!sealed_in_lead) {
        seal();
        if (!dest.Seek(static_cast<int32_t>(format::header_size))) throw err_exception(err_write, ctx.destination);
        detail::write_all(dest, sealed, format::sealed_size, ctx.destination);
    }

    ctx.stats.bytes_processed += plain_size;
    out.close();
    source.Close();
    out.commit(settings.overwrite);
    detail::note_output_file_system(ctx, out, ctx.destination);
}

} // namespace

bool encrypt_item(item_context& ctx, const std::u16string& path) {
    FileStream source;
    detail::pending_output out;
    ctx.destination.clear();
    ctx.original = {};
    try {
        encrypt_file(ctx, path, source, out);
    } catch (const err_exception& e) {
        out.discard();
        source.Close();
        detail::record_failure(ctx, path, e.text(), true);
        return false;
    }
    detail::record_success(ctx, path, true);
    return true;
}

} // namespace codec
