#pragma once

// Steps shared by encrypting and decrypting one file.

#include <cstdint>
#include <string>

#include "codec/file_item.h"
#include "codec/file_stream.h"
#include "codec/format.h"
#include "varn32cipher/safe_buffer.h"
#include "secure_pool.h"

namespace codec::detail {

// The output of one file: written under a temporary name in the destination's folder and moved
// to the destination only when complete. Removes the temporary file unless committed.
class pending_output {
public:
    pending_output() = default;
    ~pending_output() { discard(); }
    pending_output(const pending_output&) = delete;
    pending_output& operator=(const pending_output&) = delete;

    // Creates the temporary file for destination, open to its owner only; the finished file
    // gets the given permission bits. durable: flushed to disk before it takes its final name
    // (a batch makes its outputs durable at once instead, one barrier per file system, before
    // its erase step). Throws error 2 (detail: destination).
    void create(const std::u16string& destination, bool durable, uint32_t permissions);
    FileStream& stream() { return stream_; }
    // The permission bits the finished file gets (instead of those given to create).
    void set_permissions(uint32_t permissions) { permissions_ = permissions & 0777; }
    // Closes the stream (truncating at truncate_position unless 0). Throws error 12.
    void close(uint32_t truncate_position = 0);
    // Gives the finished file its final name. Throws error 4 when the name was taken meanwhile
    // and overwriting is off, error 3 when an existing file cannot be replaced.
    void commit(bool overwrite);
    // Gives the finished file its final name, or when that is taken "name (damaged).ext" (then
    // "name (damaged 2).ext" up to 9), never replacing anything. Returns the name given. Throws
    // error 3.
    std::u16string commit_damaged();
    // Closes and removes whatever was written.
    void discard();
    // The device of the file system written to (known once closed; 0 before).
    uint64_t device() const { return device_; }

private:
    FileStream stream_;
    std::u16string destination_;
    std::u16string temporary_;
    uint32_t permissions_ = 0600;
    uint32_t created_permissions_ = 0600;
    uint64_t device_ = 0;
};

// Notes the file system of a finished output, once per file system, for the batch's barrier
// before its erase step.
void note_output_file_system(item_context& context, const pending_output& out, const std::u16string& destination);

// The name a damaged output takes beside an existing destination: "report.txt" gives
// "report (damaged).txt", then "report (damaged 2).txt" for number 2 (1 to 9).
std::u16string damaged_name(const std::u16string& destination, int number);

// Removes stale partial outputs from folder ("" for the working folder) once per batch.
void sweep_folder_once(item_context& context, const std::u16string& folder);

// Wipes a piece of secure memory when the scope ends, however it ends.
struct wipe_on_exit {
    uint8_t* data;
    uint32_t size;
    ~wipe_on_exit() { secure_wipe(data, size); }
};

// The batch's buffer for a purpose, or one of the file's own (kept in own) without a batch.
// Throws error 2 when none can be had.
SafeBuffer& pooled(item_context& context, secure_pool& own, pool_purpose purpose, uint32_t size);

// True for a name holding a control character (C0, DEL or C1).
bool has_control_character(const std::u16string& name);

// A stored name must be a plain file name: anything that walks out of the output folder, names
// the folder itself or holds a control character marks a forged file.
bool is_plain_file_name(const std::u16string& name);

// Whether the open source (read from its start) is of the authenticated format, version 4096;
// leaves the reading position at the start.
bool is_strong_file(FileStream& source);

// The output of decrypting path into the file stored_name: in the output folder (beside path
// without one), checked, the folder swept once, and the hidden output created.
void create_decrypted_output(item_context& context, const std::u16string& path, const std::u16string& stored_name,
                             FileStream& source, pending_output& out);

// Checks the destination before anything is written: error 4 when it exists and overwriting is
// off; error 3 when it exists but cannot be replaced (a folder, or the source itself). With
// overwriting off and a source of fewer than late_refusal_size bytes it looks nothing up: the
// move to the final name refuses a taken name with the same error 4, at the cost of little work.
void check_destination(const std::u16string& destination, const std::u16string& source, bool overwrite,
                       uint64_t source_size);
inline constexpr uint64_t late_refusal_size = 1 << 20;

// Error 1 when the source denies reading and writing (tested unless test_access is false);
// error 2 when it cannot be opened. capacity: the stream's own data buffer (0 for none, when the
// caller reads into buffers of its own).
void open_source(FileStream& source, const std::u16string& path, bool test_access = true,
                 uint32_t capacity = chunk_size);

// The size of the file in work, when the batch left it to be learnt from the open source.
inline void note_item_size(item_context& context, const FileStream& source) {
    if (context.current_item_size == item_context::size_unknown) context.current_item_size = source.full_size();
}

// Reads the header at base and the sealed block that follows, selects the file's cipher with
// keys and decrypts the block into sealed (format::sealed_size bytes of the caller's secure
// memory). header is filled as soon as it is read. Throws error 5 or 6 for the header, 7 when
// the verifier differs.
void open_sealed_block(FileStream& source, uint32_t base, const derived_keys& keys, format::header_info& header,
                       uint8_t* sealed);

// Writes all of count bytes or throws error 12 (detail: destination).
void write_all(FileStream& stream, const void* data, uint32_t count, const std::u16string& destination);

// done * 100 / total, rounded to nearest; 100 for an empty total.
int percent_of(uint64_t done, uint64_t total);

// Sends the percent when it differs from the last one sent.
void report_progress(item_context& context, int& last, uint64_t done, uint64_t total);

// Passes the pause gate, then ends the file with error 9 when a stop was requested.
void check_stop(item_context& context);

// The success entry and counts.
void record_success(item_context& context, const std::u16string& source, bool encrypted);
// The failure entry and counts; sends the encryption-failed event for encryptions.
void record_failure(item_context& context, const std::u16string& source, const std::u16string& text,
                    bool encrypting);

} // namespace codec::detail
