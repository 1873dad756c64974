#include "piece_writer.h"

#include "codec/errors.h"

namespace codec::detail {

piece_writer::piece_writer(FileStream& stream, const std::u16string& destination, uint32_t slot_size,
                           bool threaded)
    : stream_(stream), destination_(destination), slot_size_(slot_size) {
    if (!memory_.Allocate(slot_size * (threaded ? slot_count : 1), SafeBuffer::automatic))
        throw err_exception(err_open);
    if (threaded) thread_ = std::thread([this] { run(); });
}

piece_writer::~piece_writer() {
    stop_thread();
    memory_.Release();
}

uint8_t* piece_writer::next_slot() {
    if (!thread_.joinable()) {
        if (failed_) fail();
        return memory_.data();
    }
    std::unique_lock lock(mutex_);
    caller_sleeps_ = true;
    written_.wait(lock, [this] { return failed_ || head_ - tail_ < slot_count; });
    caller_sleeps_ = false;
    if (failed_) fail();
    return slot(head_);
}

void piece_writer::submit(uint32_t count) {
    if (!thread_.joinable()) {
        if (!write_piece(0, count)) {
            failed_ = true;
            fail();
        }
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        counts_[head_ % slot_count] = count;
        ++head_;
        wake = writer_sleeps_;
    }
    if (wake) handed_over_.notify_one();
}

void piece_writer::finish() {
    if (thread_.joinable()) {
        std::unique_lock lock(mutex_);
        caller_sleeps_ = true;
        written_.wait(lock, [this] { return failed_ || tail_ == head_; });
        caller_sleeps_ = false;
    }
    stop_thread();
    if (failed_) fail();
}

bool piece_writer::write_piece(uint64_t index, uint32_t count) {
    uint32_t written = count;
    return count == 0 || (stream_.Write(slot(index), written) && written == count);
}

void piece_writer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        writer_sleeps_ = true;
        handed_over_.wait(lock, [this] { return ending_ || tail_ != head_; });
        writer_sleeps_ = false;
        if (ending_) return;
        const uint64_t index = tail_;
        const uint32_t count = counts_[index % slot_count];
        lock.unlock();
        const bool ok = write_piece(index, count);
        lock.lock();
        ++tail_;
        if (!ok) failed_ = true;
        if (caller_sleeps_) written_.notify_one();
        if (failed_) return;
    }
}

void piece_writer::stop_thread() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    handed_over_.notify_one();
    thread_.join();
}

void piece_writer::fail() const {
    throw err_exception(err_write, destination_);
}

} // namespace codec::detail
