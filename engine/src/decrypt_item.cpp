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
#include "varn32/paths.h"
#include "varn32cipher/safe_buffer.h"
#include "varn32cipher/varn32cipher.h"

namespace codec {
namespace {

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
    return name.find_first_of(name_breakers) == std::u16string::npos;
}

void decrypt_file(item_context& ctx, const std::u16string& path, FileStream& source, detail::pending_output& out,
                  std::u16string& hint) {
    const item_settings& settings = *ctx.settings;
    const uint32_t base = ctx.source_offset;
    detail::open_source(source, path, base == 0);

    format::header_info header;
    SafeBuffer sealed;
    // The hint and algorithm count also when the password is wrong.
    auto take_header = [&] {
        hint = header.hint;
        if (header.version == format::version_1024 || header.version == format::version_2048)
            ctx.file_algorithm = header.algorithm;
    };
    try {
        detail::open_sealed_block(source, base, *ctx.keys, header, sealed);
    } catch (const err_exception&) {
        take_header();
        throw;
    }
    take_header();
    const format::sealed_fields fields = format::read_sealed_fields(sealed.data());
    sealed.Release();
    if (!is_plain_file_name(fields.stored_name)) throw err_exception(err_invalid_file);

    const std::u16string folder =
        settings.output_folder.empty() ? extract_path_from_filename(path) : settings.output_folder;
    ctx.destination = folder + fields.stored_name;
    detail::check_destination(ctx.destination, path, settings.overwrite);
    out.create(ctx.destination, settings.durable_outputs);
    FileStream& dest = out.stream();

    // Only the plain size goes out; the filler of the last block is never written.
    uint32_t count = 0;
    uint32_t crc = 0;
    uint64_t done = 0, written = 0;
    int last_percent = -1;
    while (done < fields.data_size) {
        count = static_cast<uint32_t>(std::min<uint64_t>(source.capacity(), fields.data_size - done));
        if (!source.ReadChunk(count) || count == 0) break;
        current_stream_transform(source, 0);
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, fields.plain_size - written));
        if (n) {
            crc = crc32_update(crc, source.data(), n);
            detail::write_all(dest, source.data(), n, ctx.destination);
            written += n;
        }
        detail::check_stop(ctx);
        done += count;
        detail::report_progress(ctx, last_percent, done, source.full_size() - base);
    }
    const uint64_t source_size = source.size();
    source.Close();
    // A damaged file still leaves its output in place, for what can be saved from it.
    out.commit(settings.overwrite);
    if (written != fields.plain_size || crc != fields.checksum) throw err_exception(err_checksum, ctx.destination);
    ctx.stats.bytes_processed += source_size;
}

} // namespace

bool decrypt_item(item_context& ctx, const std::u16string& path) {
    FileStream source;
    detail::pending_output out;
    std::u16string hint;
    ctx.destination.clear();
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
