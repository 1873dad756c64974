#pragma once

// Writes a file's pieces in the order they are handed over. With a thread of its own it writes
// one piece while the caller prepares the next ones (reading, checksumming, encrypting), so a
// large file costs about the longer of the two instead of their sum; without one it writes each
// piece as it is handed over. A slot holds plain bytes until the caller has encrypted them in
// place, so the slots are secure memory.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "codec/file_stream.h"
#include "varn32cipher/safe_buffer.h"

namespace codec::detail {

class piece_writer {
  public:
    // destination names the file in error texts; each slot holds slot_size bytes. threaded:
    // write on a thread of its own. Throws error 2 when the slots cannot be had.
    piece_writer(FileStream& stream, const std::u16string& destination, uint32_t slot_size, bool threaded);
    // Abandons whatever is not written yet, waits for the thread and wipes the slots.
    ~piece_writer();
    piece_writer(const piece_writer&) = delete;
    piece_writer& operator=(const piece_writer&) = delete;

    uint32_t slot_size() const { return slot_size_; }
    // The buffer for the next piece; waits while every slot is still to be written. Throws
    // error 12 when an earlier piece could not be written.
    uint8_t* next_slot();
    // Hands over the first count bytes of the buffer next_slot gave.
    void submit(uint32_t count);
    // Waits until every piece handed over is written. Throws error 12 when one could not be.
    void finish();

  private:
    static constexpr int slot_count = 4;

    uint8_t* slot(uint64_t index) { return memory_.data() + std::size_t(index % slot_count) * slot_size_; }
    bool write_piece(uint64_t index, uint32_t count);
    void run();
    void stop_thread();
    [[noreturn]] void fail() const;

    FileStream& stream_;
    const std::u16string& destination_;
    const uint32_t slot_size_;
    SafeBuffer memory_;
    uint32_t counts_[slot_count] = {};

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
