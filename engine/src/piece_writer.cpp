/*
 * Runs piece_writer's two modes through one write_piece. With a thread, the caller fills slots at
 * head_ and run() writes them at tail_, and the two meet under mutex_ with at most four pieces
 * pending. Without one, submit writes each piece from slot 0 at once. A write failure sets
 * failed_. It reaches the caller as err_write from submit when unthreaded, and otherwise from the
 * next next_data or finish.
 */
#include "piece_writer.h"

#include <algorithm>

#include "codec/errors.h"

namespace codec::detail {

uint32_t piece_writer::memory_needed(uint32_t lead_size, uint32_t piece_data, bool threaded) {
#ifdef CODEC_SINGLE_THREADED
    threaded = false;
#endif
    // Four slots with a thread, one without. For example, a 512-byte lead and 65536 data bytes
    // need (512 + 65536) * 4 = 264192 bytes threaded.
    return (lead_size + piece_data) * (threaded ? slot_count : 1);
}

piece_writer::piece_writer(FileStream& stream, const std::u16string& destination, const uint8_t* lead,
                           uint32_t lead_size, uint32_t piece_data, bool threaded, transform_fn transform,
                           void* context, SafeBuffer& memory)
    : stream_(stream), destination_(destination), lead_size_(std::min(lead_size, max_lead_size)),
      slot_size_(lead_size_ + piece_data), transform_(transform), context_(context), memory_(memory) {
    if (!memory_.data() || memory_.size() < memory_needed(lead_size_, piece_data, threaded))
        throw err_exception(err_open);
    std::copy(lead, lead + lead_size_, carried_.begin());
#ifndef CODEC_SINGLE_THREADED
    if (threaded) {
        slots_in_use_ = slot_count;
        thread_ = std::thread([this] { run(); });
    }
#endif
}

piece_writer::~piece_writer() {
    stop_thread();
    // Plain bytes lie in the data part of each slot used, and in the lead carried past it.
    const uint32_t used = std::min(slot_size_, 2 * lead_size_ + format::data_size_for(filled_));
    for (int i = 0; i < slots_in_use_; ++i) secure_wipe(slot(static_cast<uint64_t>(i)), used);
    secure_wipe(carried_.data(), carried_.size());
}

bool piece_writer::threaded() const { return slots_in_use_ > 1; }

void piece_writer::replace_lead(const uint8_t* lead) { std::copy(lead, lead + lead_size_, carried_.begin()); }

uint8_t* piece_writer::next_data(uint32_t filled) {
    filled_ = std::max(filled_, filled);
#ifndef CODEC_SINGLE_THREADED
    if (threaded()) {
        std::unique_lock lock(mutex_);
        caller_sleeps_ = true;
        // A slot is free while fewer than four pieces await writing. With head_ 6 and tail_ 2 the
        // caller waits, and slot 2 is handed out again only once tail_ reaches 3.
        written_.wait(lock, [this] { return failed_ || head_ - tail_ < slot_count; });
        caller_sleeps_ = false;
        if (failed_) fail();
        return slot(head_) + lead_size_;
    }
#endif
    if (failed_) fail();
    // Without a thread each piece is written inside submit, so slot 0 is free again by the next
    // call.
    return memory_.data() + lead_size_;
}

void piece_writer::submit(uint32_t length, bool last, uint32_t kept) {
    const piece p{length, std::min(kept, length), last};
#ifndef CODEC_SINGLE_THREADED
    if (threaded()) {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            pieces_[head_ % slot_count] = p;
            ++head_;
            wake = writer_sleeps_;
        }
        if (wake) handed_over_.notify_one();
        return;
    }
#endif
    if (!write_piece(0, p)) {
        failed_ = true;
        fail();
    }
}

void piece_writer::finish() {
#ifndef CODEC_SINGLE_THREADED
    if (threaded()) {
        std::unique_lock lock(mutex_);
        caller_sleeps_ = true;
        // Every piece handed over must be written before the thread stops, because stop_thread
        // abandons pending pieces.
        written_.wait(lock, [this] { return failed_ || tail_ == head_; });
        caller_sleeps_ = false;
    }
#endif
    stop_thread();
    // When no last piece wrote the lead, it goes out alone, as for an empty source.
    // carried_written_ keeps a second finish from writing it again.
    if (!failed_ && !carried_written_ && !write_all(carried_.data(), lead_size_)) failed_ = true;
    carried_written_ = true;
    if (failed_) fail();
}

// The data is transformed in place behind the carried lead; all but the piece's last lead bytes
// go out (all of it for the last piece), and those become the next lead.
bool piece_writer::write_piece(uint64_t index, piece p) {
    uint8_t* s = slot(index);
    transform_(context_, s + lead_size_, p.length, p.kept);
    std::copy_n(carried_.begin(), lead_size_, s);
    if (p.last) {
        carried_written_ = true;
        return write_all(s, lead_size_ + p.kept);
    }
    // With kept equal to length, this writes the lead plus the data less its last lead bytes. For
    // example, lead 512 and length 65536 write 65536 bytes and carry the data's final 512.
    if (!write_all(s, p.kept)) return false;
    std::copy_n(s + p.kept, lead_size_, carried_.begin());
    return true;
}

bool piece_writer::write_all(const uint8_t* data, uint32_t count) {
    uint32_t written = count;
    // A short write counts as failure, and an empty one succeeds without calling the stream.
    return count == 0 || (stream_.Write(data, written) && written == count);
}

#ifndef CODEC_SINGLE_THREADED
void piece_writer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        writer_sleeps_ = true;
        handed_over_.wait(lock, [this] { return ending_ || tail_ != head_; });
        writer_sleeps_ = false;
        if (ending_) return;
        const uint64_t index = tail_;
        const piece p = pieces_[index % slot_count];
        // The lock is released while writing so the caller can fill other slots. tail_ rises only
        // afterwards, so this slot is not handed out again meanwhile.
        lock.unlock();
        const bool ok = write_piece(index, p);
        lock.lock();
        ++tail_;
        if (!ok) failed_ = true;
        if (caller_sleeps_) written_.notify_one();
        if (failed_) return;
    }
}

void piece_writer::stop_thread() {
    // Does nothing without a thread or once the thread is joined, so finish and the destructor may
    // both call it.
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    handed_over_.notify_one();
    thread_.join();
}
#else
void piece_writer::run() {}
void piece_writer::stop_thread() {}
#endif

void piece_writer::fail() const { throw err_exception(err_write, destination_); }

} // namespace codec::detail
