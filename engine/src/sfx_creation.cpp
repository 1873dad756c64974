// Creating a self-extracting program: the stub area, then the encrypted file byte for byte.

#include <algorithm>

#include "codec/errors.h"
#include "codec/file_info.h"
#include "codec/file_stream.h"
#include "codec/sfx.h"
#include "item_work.h"
#include "platform_file.h"
#include "varn32/files.h"
#include "varn32/paths.h"

namespace codec {
namespace {

constexpr const char16_t* caption_error = u"Error";
constexpr const char16_t* text_strong_format =
    u"A self-extracting program cannot hold a file of the authenticated format (version 4096); "
    u"encrypt the file without the authenticated format to make one.";
constexpr const char16_t* text_cannot_overwrite =
    u"Unable to overwrite file. File may be read-only or otherwise protected.";

// How a failure reaches the user: into the caller's buffer when there is one, else a box.
class failure_report {
public:
    failure_report(sfx_prompts& owner, sfx_message_buffer message) : owner_(owner), message_(message) {}

    // Refusals and failures that the caller may collect in its buffer.
    bool report(const std::u16string& text) {
        if (message_.text) put(text);
        else box(text);
        return false;
    }
    // Failures that always show a box.
    bool box(const std::u16string& text) {
        owner_.show_message(sfx_prompts::box_error, caption_error, text);
        return false;
    }
    void put(const std::u16string& text) {
        if (!message_.text) return;
        const std::size_t room = message_.capacity ? message_.capacity - 1 : 0;
        *message_.text = text.substr(0, std::min(room, text.size()));
    }

private:
    sfx_prompts& owner_;
    sfx_message_buffer message_;
};

// Copies up to limit bytes from the source's position to the destination's; stops early only
// when a read delivers nothing. Returns the bytes copied; throws error 12 when a write fails.
uint64_t copy_stream(FileStream& from, FileStream& to, uint64_t limit, const std::u16string& destination) {
    uint64_t done = 0;
    while (done < limit) {
        uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(from.capacity(), limit - done));
        if (!from.ReadChunk(count) || count == 0) break;
        detail::write_all(to, from.data(), count, destination);
        done += count;
    }
    return done;
}

} // namespace

std::u16string sfx_output_path(std::u16string_view encrypted_file) {
    const std::u16string folder = extract_path_from_filename(encrypted_file);
    std::u16string name = extract_filename_from_path(encrypted_file);
    const std::size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos) name.resize(dot);
    return folder + name + u".exe";
}

bool create_sfx(sfx_prompts& owner, const std::u16string& encrypted_file, const std::u16string& stub,
                const bool* erase_flag, sfx_message_buffer message, std::u16string* output_path) {
    failure_report failure(owner, message);
    if (platform::access_denied(encrypted_file)) return failure.report(u"Access denied");
    // The stub reads only the compatible format: it could never open what it would carry.
    if (is_strong_format_file(encrypted_file)) return failure.report(text_strong_format);

    const std::u16string output = sfx_output_path(encrypted_file);
    // An encrypted file that is itself called ".exe": overwriting it would destroy it before
    // it is read, and erasing it afterwards would remove the new program.
    if (platform::same_file(output, encrypted_file))
        return failure.report(output + u"\nis the encrypted file itself and cannot be overwritten.");
    bool replace = false;
    if (file_or_dir_exists(output)) {
        if (!owner.ask_yes_no(u"Confirm", output + u"\nexists already.\n\nDo you want to overwrite this file?")) {
            failure.put(u"Ignored; file exists already.");
            return false;
        }
        if (is_directory(output)) return failure.report(text_cannot_overwrite);
        replace = true;
    }

    FileStream stub_stream;
    if (!stub_stream.Open(stub, true, FileStream::read_access, FileStream::open_existing, 0, chunk_size))
        return failure.box(u"Unable to locate " + stub);

    // The encrypted file is erased afterwards only once the program is safely on disk.
    const bool erase = erase_flag && *erase_flag;
    detail::pending_output out;
    try {
        // The program carries the encrypted file: once complete it takes that file's permissions.
        out.create(output, erase, 0600);
    } catch (const err_exception&) {
        stub_stream.Close();
        return failure.box(u"Unable to create " + output);
    }

    try {
        // The stub area: the stub cut to 52,224 bytes, or extended with zero bytes.
        copy_stream(stub_stream, out.stream(), std::min<uint64_t>(stub_stream.full_size(), sfx_stub_area), output);
        stub_stream.Close();
        if (!out.stream().Seek(static_cast<int32_t>(sfx_stub_area)) || !out.stream().SetEnd())
            throw err_exception(err_write, output);

        FileStream payload;
        if (!payload.Open(encrypted_file, true, FileStream::read_access, FileStream::open_existing, 0, chunk_size))
            return failure.box(u"Unable to open " + encrypted_file);
        out.set_permissions(payload.permissions());
        const uint64_t size = payload.full_size();
        if (copy_stream(payload, out.stream(), size, output) != size) throw err_exception(err_read, encrypted_file);
        payload.Close();
        out.commit(replace);
    } catch (const err_exception& e) {
        out.discard();
        if (e.code() == err_overwrite) return failure.report(text_cannot_overwrite);
        if (e.code() == err_exists) return failure.report(u"Ignored; file exists already.");
        return failure.report(e.text());
    }

    if (erase && !platform::remove_file(encrypted_file))
        owner.show_message(sfx_prompts::box_error, caption_error,
                           u"Unable to delete\n" + encrypted_file + u".\n\nThe file may be read-only or otherwise protected.");
    // The success names the program written: it lands beside the encrypted file, under its name.
    if (erase_flag)
        owner.show_message(sfx_prompts::box_information, u"Success", u"SFX create process success\n\n" + output);
    if (output_path) *output_path = output;
    return true;
}

} // namespace codec
