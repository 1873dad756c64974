#pragma once

// FileStream: one open file and, for reading, one secure data buffer. Every operation reports
// failure through its result and never throws. Reads and writes go straight to the system; the
// stream caches nothing of its own.

#include <cstdint>
#include <string>

#include "codec/originals.h"
#include "varn32cipher/safe_buffer.h"

namespace codec {

inline constexpr uint32_t chunk_size = 65536; // the engine's data buffer: 4,096 cipher blocks

class FileStream {
public:
    enum access_mode : int { read_access = 0, write_access = 1 };
    enum creation_mode : int { create_always = 1, open_existing = 2, create_new = 3 };
    // Attribute flags. write_through: Close makes the written data durable before it returns.
    enum attribute : uint32_t { attr_normal = 0x80, attr_write_through = 0x80000000u };

    FileStream() = default;
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Opens path; with a capacity, also obtains a secure buffer of that many bytes (automatic
    // type). A file it creates gets the permission bits from the start (less the umask). On
    // failure the stream is left closed.
    bool Open(const std::u16string& path, bool sequential, int access, int creation, uint32_t attributes,
              uint32_t capacity, uint32_t permissions = 0666);
    // Truncates at truncate_position unless it is 0, makes written data durable when opened
    // write-through, closes the handle and releases the buffer (wiped). False without a handle
    // or when closing (or the durable flush) failed.
    bool Close(uint32_t truncate_position = 0);
    // Zeroes the first count bytes of data, then reads up to count bytes; count receives the
    // bytes read (true with count 0 at the end of the file). False without a handle or for count 0.
    bool Read(void* data, uint32_t& count);
    // Writes count bytes; count receives the bytes written. False when not all were written.
    bool Write(const void* data, uint32_t& count);
    // Read into the stream's own buffer (count is cut to its capacity); false without one.
    bool ReadChunk(uint32_t& count);
    bool Seek(int32_t position);
    bool SetEnd();
    // Sets the open file's permission bits exactly.
    bool SetPermissions(uint32_t permissions);
    // True when now (the file's Identity, taken after the last read) has another size or
    // modification time than the file had when it was opened: someone wrote to it meanwhile.
    bool ChangedSinceOpen(const file_identity& now) const;
    // The file as it is now, with the folder it was opened in (a file opened for reading); false
    // when the system cannot tell. Taken after the last read, it is what the erase step checks.
    bool Identity(original_file& original) const;

    bool is_open() const { return handle_ != no_handle; }
    const std::u16string& path() const { return path_; }
    // The size when it was opened: the low 32 bits as the format stores it, and in full.
    uint32_t size() const { return size_; }
    uint64_t full_size() const { return full_size_; }
    // The permission bits when it was opened.
    uint32_t permissions() const { return permissions_; }
    // The device of the folder the file was opened or created in (0 where not known).
    uint64_t folder_device() const { return folder_device_; }
    // True when opening found reading and writing certainly allowed (no access test needed);
    // false says nothing.
    bool surely_writable() const { return surely_writable_; }
    int access() const { return access_; }
    int creation() const { return creation_; }
    SafeBuffer& buffer() { return buffer_; }
    uint8_t* data() const { return buffer_.data(); }
    uint32_t capacity() const { return buffer_.data() ? buffer_.size() : 0; }

private:
    static constexpr std::intptr_t no_handle = -1;
    void reset();

    std::u16string path_;
    std::intptr_t handle_ = no_handle;
    uint32_t size_ = 0;
    int access_ = 0;
    int creation_ = 0;
    SafeBuffer buffer_;
    uint64_t full_size_ = 0;
    uint32_t permissions_ = 0;
    int64_t modified_ = 0;
    uint64_t folder_device_ = 0;
    uint64_t folder_inode_ = 0;
    bool write_through_ = false;
    bool surely_writable_ = false;
};

// The size of the file at path, low 32 bits; 0 when there is none.
uint32_t file_size(const std::u16string& path);

// CRC-32 of the whole file. 0xFFFFFFFF (not complemented) when it cannot be opened.
void file_checksum(const std::u16string& path, uint32_t& checksum);

} // namespace codec
