#pragma once

// Encrypting one plain file into a ".drp" file and decrypting one ".drp" file back.
//
// Before either call the caller has selected the transform table's library row, the algorithm
// (select_algorithm) and the key (select_key, with the derived key). A failure never leaves the
// call: it is recorded in the context (failed log entry, statistics) and the result is false.
//
// Outputs are written under a temporary name beside the destination, open to their owner only,
// and take the destination's name only when complete, so a failed or cancelled file leaves no
// partial output, and with overwriting on an existing file is replaced only by a complete one.
// Each output gets its source's permission bits. A source that changes while it is read fails
// with a read error. A damaged file's output is kept for what can be saved from it, but never
// over an existing file: it then goes beside it as "name (damaged).ext".

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "codec/key_derivation.h"
#include "codec/log_item.h"
#include "codec/originals.h"

namespace codec {

class FileStream;
namespace detail {
class secure_pool;
class pending_output;
}
namespace strong {
class key_cache;
}

// The options one file needs, taken from the options of the batch.
struct item_settings {
    std::u16string output_folder; // "" writes beside the source; otherwise ends with '/'
    std::u16string hint;          // stored in clear in every encrypted file (at most 63 units)
    bool obfuscate_names = false;
    bool overwrite = false;
    // Encrypt into the authenticated format (version 4096) instead of version 2048.
    bool strong_format = false;
};

// What one per-file operation reads and writes; the batch keeps one for its whole run.
struct item_context {
    const item_settings* settings = nullptr;
    const derived_keys* keys = nullptr;
    const std::atomic<bool>* stop_requested = nullptr; // read after every chunk

    std::function<void()> pause_point;                     // passed between chunks
    std::function<void(int percent)> on_progress;          // current-file percent, on change
    std::function<void(const std::u16string& error_text, const std::u16string& path)>
        on_encrypt_failed;                                 // an encryption failed
    std::function<int(const std::u16string& path)> icon_for; // icon index for log entries

    // Secure buffers kept for the batch (null: each file takes its own).
    detail::secure_pool* pool = nullptr;

    // The authenticated format (version 4096), set by the batch: its password keys and its two
    // steps (source open, output not yet created; hint receives the file's hint). Left null
    // where the format is not built in (the self-extracting stub), which then refuses such
    // files as an unknown version.
    using strong_step = void (*)(item_context&, const std::u16string& path, FileStream& source,
                                 detail::pending_output& out, std::u16string& hint);
    strong::key_cache* strong_keys = nullptr;
    strong_step strong_encrypt = nullptr;
    strong_step strong_decrypt = nullptr;
    // When the batch began (nanoseconds since 1970; 0 for none): hidden partial outputs of
    // interrupted jobs older than that are removed from each folder written to, once.
    int64_t run_started = 0;
    std::vector<std::u16string> swept_folders;

    uint64_t current_item_size = 0; // size of the file in work, counted into the statistics
    // current_item_size before the file in work is opened (the batch learns it from the open).
    static constexpr uint64_t size_unknown = UINT64_MAX;
    // Where the ".drp" file starts inside the source: 0, or 52,224 for the payload of a
    // self-extracting program, which is only read and need not be writable.
    uint32_t source_offset = 0;

    // Results.
    std::u16string destination;  // output path of the file in work
#if !defined(VARN32_CIPHER_COMPACT) // the self-extracting stub erases nothing
    original_file original;      // the source as it was after its last read (a success)
#endif
    int file_algorithm = 0;      // algorithm byte of the last version 1024/2048 file decrypted
    int written_algorithm = -1;  // algorithm byte of the last file written
    bool cancelled = false;      // a file ended with error 9
#if !defined(VARN32_CIPHER_COMPACT)
    // The file systems outputs went to: device and the folder of the first output there.
    std::vector<std::pair<uint64_t, std::u16string>> output_file_systems;
#endif
    job_statistics stats;
    log_item_list log;
};

bool encrypt_item(item_context& context, const std::u16string& path);
bool decrypt_item(item_context& context, const std::u16string& path);

// A fresh random name of 6 to 24 lower-case hexadecimal digits (no extension).
std::u16string obfuscated_name();

// The output path of encrypting path: its extension replaced by ".drp" (only a dot in the file
// name counts), the name first replaced by name_override when that is given, placed in
// output_folder when that is not empty.
std::u16string encrypted_destination(const std::u16string& path, const std::u16string& output_folder,
                                     const std::u16string* name_override = nullptr);

// Whether a path names an encrypted file: ".drp" anywhere in its lower-cased form, folders
// included ("/backup.drp/notes.txt" counts).
bool is_encrypted_path(const std::u16string& path);

} // namespace codec
