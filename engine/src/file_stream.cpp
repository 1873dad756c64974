/*
 * Wraps one platform file handle together with the facts found at opening (size, permissions,
 * modification time, folder identity) and an optional read buffer. Open fills those facts, the I/O
 * calls pass through to the platform, and Close can truncate and flush before it closes the handle
 * and clears every field. ChangedSinceOpen and Identity let a later step check that the file is
 * still the one that was opened.
 */
#include "codec/file_stream.h"

#include <cstring>

#include "codec/crc32.h"
#include "platform_file.h"
#include "varn32/files.h"

namespace codec {

static_assert(platform::no_file == -1, "FileStream keeps the platform's empty handle value");

FileStream::~FileStream() {
    if (is_open()) platform::close_file(handle_);
    // The buffer wipes itself on release.
}

// Returns every field to its closed state and releases the buffer; Open calls it first and Close
// calls it last.
void FileStream::reset() {
    path_.clear();
    handle_ = no_handle;
    size_ = 0;
    full_size_ = 0;
    permissions_ = 0;
    modified_ = 0;
    folder_device_ = 0;
    folder_inode_ = 0;
    access_ = 0;
    creation_ = 0;
    write_through_ = false;
    surely_writable_ = false;
    buffer_.Release();
}

bool FileStream::Open(const std::u16string& path, bool sequential, int access, int creation,
                      uint32_t attributes, uint32_t capacity, uint32_t permissions) {
    reset();
    platform::file_handle h = platform::no_file;
    platform::file_facts facts;
    if (!platform::open_file(path, access == write_access ? 1 : 0, creation, sequential, h, &facts, permissions))
        return false;
    handle_ = h;
    // A capacity of 0 opens without a buffer, so ReadChunk then fails; if allocation fails, the
    // handle just opened is closed.
    if (capacity != 0 && !buffer_.Allocate(capacity, SafeBuffer::automatic)) {
        platform::close_file(handle_);
        reset();
        return false;
    }
    path_ = path;
    full_size_ = facts.size;
    // size_ keeps only the low 32 bits, so a 5 GiB file gives 1 GiB, while full_size_ keeps the
    // exact size that ChangedSinceOpen compares.
    size_ = static_cast<uint32_t>(full_size_);
    permissions_ = facts.permissions;
    modified_ = facts.modified;
    folder_device_ = facts.folder_device;
    folder_inode_ = facts.folder_inode;
    surely_writable_ = facts.surely_writable;
    access_ = access;
    creation_ = creation;
    write_through_ = (attributes & attr_write_through) != 0;
    return true;
}

bool FileStream::Close(uint32_t truncate_position) {
    if (!is_open()) return false;
    bool ok = true;
    // A position of 0 means no truncation, so Close cannot cut a file to empty.
    if (truncate_position != 0)
        ok = platform::seek_file(handle_, truncate_position) && platform::set_end_of_file(handle_);
    // Only a write-through writer is flushed; a failed flush still closes the file but makes the
    // result false.
    if (access_ == write_access && write_through_ && !platform::flush_file(handle_)) ok = false;
    if (!platform::close_file(handle_)) ok = false;
    handle_ = no_handle;
    reset();
    return ok;
}

bool FileStream::Read(void* data, uint32_t& count) {
    if (!is_open() || count == 0) return false;
    uint32_t done = 0;
    const bool ok = platform::read_file(handle_, data, count, done);
    // Zeroing only what the read did not fill gives the same bytes as zeroing first.
    std::memset(static_cast<uint8_t*>(data) + done, 0, count - done);
    // count becomes the number of bytes read, so a short count together with true marks the end of
    // the file.
    count = done;
    return ok;
}

bool FileStream::Write(const void* data, uint32_t& count) {
    if (!is_open()) return false;
    uint32_t done = 0;
    const bool ok = platform::write_file(handle_, data, count, done);
    count = done;
    return ok;
}

bool FileStream::ReadChunk(uint32_t& count) {
    if (capacity() == 0) return false;
    // Requests larger than the buffer are clamped to its capacity.
    if (count > capacity()) count = capacity();
    return Read(buffer_.data(), count);
}

bool FileStream::Seek(int32_t position) { return is_open() && platform::seek_file(handle_, position); }

bool FileStream::SetEnd() { return is_open() && platform::set_end_of_file(handle_); }

bool FileStream::SetPermissions(uint32_t permissions) {
    return is_open() && platform::set_permissions(handle_, permissions);
}

bool FileStream::ChangedSinceOpen(const file_identity& now) const {
    // Any difference in size or in nanosecond modification time counts as a change; the same size
    // and time pass even when the content differs.
    return static_cast<uint64_t>(now.size) != full_size_ || now.modified_ns != modified_;
}

bool FileStream::Identity(original_file& original) const {
    if (!is_open() || !platform::identity_of(handle_, original.identity)) return false;
    original.path = path_;
    original.folder_device = folder_device_;
    original.folder_inode = folder_inode_;
    return true;
}

uint32_t file_size(const std::u16string& path) { return static_cast<uint32_t>(get_filesize(path)); }

void file_checksum(const std::u16string& path, uint32_t& checksum) {
    // 0xFFFFFFFF stays when the file cannot be opened. Otherwise the result is the CRC, started
    // from 0, of the bytes read before the first failed or empty chunk.
    checksum = 0xFFFFFFFFu;
    FileStream stream;
    if (!stream.Open(path, true, FileStream::read_access, FileStream::open_existing, 0, chunk_size)) return;
    uint32_t crc = 0;
    for (;;) {
        uint32_t count = chunk_size;
        if (!stream.ReadChunk(count) || count == 0) break;
        crc = crc32_update(crc, stream.data(), count);
    }
    stream.Close();
    checksum = crc;
}

} // namespace codec
