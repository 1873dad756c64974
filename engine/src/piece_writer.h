#pragma once

// Writes a file in pieces, in order, transforming each piece first: plain data encrypted into a
// ".drp" file, or encrypted data decrypted into the plain file.
//
// An encrypted output runs a fixed number of bytes (the lead: header and sealed block) ahead of
// the source data, so each write is the lead carried from before followed by the piece's data,
// less the piece's own last lead bytes, which are carried on; every write after the first then
// starts on a multiple of the piece size, which the system writes faster. A decrypted output has
// no lead.
//
// The caller puts source data in a slot and hands it over; the writer transforms it there and
// writes it. With a thread of its own it does that while the caller reads the next piece, so a
// large file costs about the longer of the two instead of their sum; without one it does it as
// each piece is handed over. Slots hold plain bytes: secure memory, wiped when the writer ends.
//
// Builds without threads (the Windows stub's runtime) always write as each piece is handed over.

#include <array>
#include <cstdint>
#include <string>

#ifndef CODEC_SINGLE_THREADED
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "codec/file_stream.h"
#include "codec/format.h"
#include "varn32cipher/safe_buffer.h"

namespace codec::detail {

class piece_writer {
public:
    static constexpr uint32_t max_lead_size = static_cast<uint32_t>(format::data_offset);
    // From this size on, writing overlaps reading; below it a thread costs more than it saves.
    static constexpr uint64_t threaded_size = 1u << 20;
    // The data of one piece: several chunks when threaded, since each hand-over costs a wake-up
    // of the other thread.
    static constexpr uint32_t piece_data_for(bool threaded) { return (threaded ? 8 : 1) * chunk_size; }
    // Transforms length bytes in place; the first kept bytes of the result are written. context
    // is the one given to the writer.
    using transform_fn = void (*)(void* context, uint8_t* data, uint32_t length, uint32_t kept);

    // The slots' size in memory for a given piece size and threading.
    static uint32_t memory_needed(uint32_t lead_size, uint32_t piece_data, bool threaded);

    // lead: the first lead_size bytes of the output (lead_size at most max_lead_size; 0 for
    // none). destination names the file in error texts. Each slot takes piece_data bytes of
    // data. threaded: work on a thread of its own. memory: at least memory_needed bytes, used
    // for the slots and wiped when the writer ends.
    piece_writer(FileStream& stream, const std::u16string& destination, const uint8_t* lead, uint32_t lead_size,
                 uint32_t piece_data, bool threaded, transform_fn transform, void* context, SafeBuffer& memory);
    // Abandons whatever is not written yet, waits for the thread and wipes the slots.
    ~piece_writer();
    piece_writer(const piece_writer&) = delete;
    piece_writer& operator=(const piece_writer&) = delete;

    // Puts a new lead in place of the one given at construction; only before the first submit.
    void replace_lead(const uint8_t* lead);
    // Where the next piece's data goes: room for piece_data bytes, of which the caller fills at
    // most filled (the part wiped at the end). Waits while every slot is still to be written.
    // Throws error 12 when an earlier piece could not be written.
    uint8_t* next_data(uint32_t filled);
    // Hands over the first length bytes of that data, a whole number of blocks and at least
    // the lead size unless last; kept of them are written after the transform (length unless
    // last). The last piece is written out to its end.
    void submit(uint32_t length, bool last, uint32_t kept);
    void submit(uint32_t length, bool last) { submit(length, last, length); }
    // Waits until everything handed over is written (the lead alone when no last piece came).
    // Throws error 12 when something could not be written.
    void finish();

private:
    static constexpr int slot_count = 4;

    struct piece {
        uint32_t length = 0;
        uint32_t kept = 0;
        bool last = false;
    };

    uint8_t* slot(uint64_t index) { return memory_.data() + std::size_t(index % slot_count) * slot_size_; }
    bool threaded() const;
    bool write_piece(uint64_t index, piece p);
    bool write_all(const uint8_t* data, uint32_t count);
    void run();
    void stop_thread();
    [[noreturn]] void fail() const;

    FileStream& stream_;
    const std::u16string& destination_;
    const uint32_t lead_size_;
    const uint32_t slot_size_;
    const transform_fn transform_;
    void* const context_;
    SafeBuffer& memory_;
    uint32_t filled_ = 0;   // the most data any slot received
    int slots_in_use_ = 1;  // slot_count while a thread writes
    piece pieces_[slot_count];

    // Owned by whoever writes: the thread while it runs, else the caller.
    std::array<uint8_t, max_lead_size> carried_{};
    bool carried_written_ = false;
    bool failed_ = false;

#ifndef CODEC_SINGLE_THREADED
    // Shared with the thread, under mutex_: pieces handed over (head_) and written (tail_) so
    // far, the failure flag, the end request, and who sleeps (only a sleeper is woken: waking
    // costs more than the bookkeeping).
    std::mutex mutex_;
    std::condition_variable handed_over_;
    std::condition_variable written_;
    uint64_t head_ = 0;
    uint64_t tail_ = 0;
    bool ending_ = false;
    bool writer_sleeps_ = false;
    bool caller_sleeps_ = false;
    std::thread thread_;
#endif
};

} // namespace codec::detail
