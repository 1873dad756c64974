/*
 * Locates the payload and runs one decryption of it through the engine. open_payload fills in the
 * program path and its folder, and reads only the payload header to get the stored hint. extract
 * derives keys from the password, points the engine at the output folder and the payload's offset,
 * and turns the engine's outcome into an extract_result. Engine failures come back as log text,
 * and the message at its start decides between exists, wrong_password and failed.
 */
#include "payload.h"

#include <windows.h>

#include "codec/errors.h"
#include "codec/file_item.h"
#include "codec/key_derivation.h"
#include "codec/sfx.h"
#include "varn32/paths.h"

namespace stub {
namespace {

// The buffer starts at MAX_PATH and doubles while GetModuleFileNameW fills it completely, which
// means the path was cut; it gives up when a buffer of at least 32768 units is still full.
bool program_path(std::u16string& path) {
    std::u16string buffer(MAX_PATH, u'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(buffer.data()),
                                           static_cast<DWORD>(buffer.size()));
        if (n == 0) return false;
        if (n < buffer.size()) {
            buffer.resize(n);
            path = std::move(buffer);
            return true;
        }
        if (buffer.size() >= 32768) return false;
        buffer.resize(buffer.size() * 2);
    }
}

// The engine reports a failure as text only; its message opens the text.
bool begins_with_message(const std::u16string& text, int code) {
    return text.starts_with(codec::error_message(code));
}

} // namespace

bool open_payload(payload& p, const std::u16string& program, std::u16string& error) {
    p.program = program;
    if (p.program.empty() && !program_path(p.program)) {
        error = codec::error_text(codec::err_open, {});
        return false;
    }
    p.folder = extract_path_from_filename(p.program);
    try {
        p.hint = codec::read_sfx_payload_header(p.program).hint;
    } catch (const codec::err_exception& e) {
        error = e.text();
        return false;
    }
    return true;
}

extract_result extract(const payload& p, const SafeBuffer& password, std::size_t password_units, bool overwrite,
                       const std::atomic<bool>* stop, progress_fn progress, void* progress_context) {
    extract_result r;
    codec::derived_keys keys;
    if (!codec::derive_keys(password, password_units, SafeBuffer::automatic, keys)) {
        r.text = u"Not enough secure memory for the password";
        return r;
    }
    codec::item_settings settings;
    settings.output_folder = p.folder;
    settings.overwrite = overwrite;
    codec::item_context context;
    context.settings = &settings;
    context.keys = &keys;
    context.stop_requested = stop;
    // The engine starts reading the encrypted file at the stub area, past the executable in front
    // of it.
    context.source_offset = codec::sfx_stub_area;
    if (progress) context.on_progress = [=](int percent) { progress(percent, progress_context); };

    const bool ok = codec::decrypt_item(context, p.program);
    // The keys are released right after decryption, whether it worked or not.
    keys.release();
    r.destination = context.destination;
    if (ok) {
        r.result = outcome::decrypted;
        r.text = u"Decrypted " + extract_filename_from_path(context.destination);
        return r;
    }
    // The last log entry carries the failure text; an empty log falls back to the open error.
    r.text = context.log.empty() ? codec::error_text(codec::err_open, {}) : context.log.back()->text;
    if (begins_with_message(r.text, codec::err_exists)) r.result = outcome::exists;
    else if (begins_with_message(r.text, codec::err_password)) r.result = outcome::wrong_password;
    return r;
}

} // namespace stub
