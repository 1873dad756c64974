#pragma once

// Writes an encrypted file in pieces, in order. The output runs a fixed number of bytes (the
// lead: header and sealed block) ahead of the source data, so each write is the lead carried
// from before followed by the piece's data, less the piece's own last lead bytes, which are
// carried on; every write after the first then starts on a multiple of the piece size, which
// the system writes faster.
//
// The caller puts plain data in a slot and hands it over; the writer encrypts it there (the
// transform) and writes it. With a thread of its own it does that while the caller reads and
// checksums the next piece, so a large file costs about the longer of the two instead of their
// sum; without one it does it as each piece is handed over. Slots hold plain bytes: secure
// memory.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "codec/file_stream.h"
#include "codec/format.h"
#include "varn32cipher/safe_buffer.h"

namespace codec::detail {

class piece_writer {
public:
    static constexpr uint32_t lead_size = static_cast<uint32_t>(format::data_offset);
    using transform_fn = std::function<void(uint8_t* data, uint32_t length)>;

    // lead: the first lead_size bytes of the output. destination names the file in error texts.
    // Each slot takes piece_data bytes of data. threaded: work on a thread of its own. Throws
    // error 2 when the slots cannot be had.
    piece_writer(FileStream& stream, const std::u16string& destination, const uint8_t* lead, uint32_t piece_data,
                 bool threaded, transform_fn transform);
    // Abandons whatever is not written yet, waits for the thread and wipes the slots.
    ~piece_writer();
    piece_writer(const piece_writer&) = delete;
    piece_writer& operator=(const piece_writer&) = delete;

    // Where the next piece's data goes (piece_data bytes); waits while every slot is still to be
    // written. Throws error 12 when an earlier piece could not be written.
    uint8_t* next_data();
    // Hands over the first length bytes of that data, a whole number of blocks and at least
    // lead_size unless last. The last piece is written out to its end.
    void submit(uint32_t length, bool last);
    // Waits until everything handed over is written (the lead alone when no last piece came).
    // Throws error 12 when something could not be written.
    void finish();

private:
    static constexpr int slot_count = 4;

    struct piece {
        uint32_t length = 0;
        bool last = false;
    };

    uint8_t* slot(uint64_t index) { return memory_.data() + std::size_t(index % slot_count) * slot_size_; }
    bool write_piece(uint64_t index, piece p);
    bool write_all(const uint8_t* data, uint32_t count);
    void run();
    void stop_thread();
    [[noreturn]] void fail() const;

    FileStream& stream_;
    const std::u16string& destination_;
    const uint32_t slot_size_;
    const transform_fn transform_;
    SafeBuffer memory_;
    piece pieces_[slot_count];

    // Owned by whoever writes: the thread while it runs, else the caller.
    std::array<uint8_t, lead_size> carried_{};
    bool carried_written_ = false;

    // Shared with the thread, under mutex_: pieces handed over (head_) and written (tail_) so
    // far, the failure flag, the end request, and who sleeps (only a sleeper is woken: waking
    // costs more than the bookkeeping).
    std::mutex mutex_;
    std::condition_variable handed_over_;
    std::condition_variable written_;
    uint64_t head_ = 0;
    uint64_t tail_ = 0;
    bool failed_ = false;
    bool ending_ = false;
    bool writer_sleeps_ = false;
    bool caller_sleeps_ = false;
    std::thread thread_;
};

} // namespace codec::detail
