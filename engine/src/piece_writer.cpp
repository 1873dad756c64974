#include "piece_writer.h"

#include <algorithm>

#include "codec/errors.h"

namespace codec::detail {

piece_writer::piece_writer(FileStream& stream, const std::u16string& destination, const uint8_t* lead,
                           uint32_t piece_data, bool threaded, transform_fn transform)
    : stream_(stream), destination_(destination), slot_size_(lead_size + piece_data),
      transform_(std::move(transform)) {
    std::copy(lead, lead + lead_size, carried_.begin());
    if (!memory_.Allocate(slot_size_ * (threaded ? slot_count : 1), SafeBuffer::automatic))
        throw err_exception(err_open);
    if (threaded) thread_ = std::thread([this] { run(); });
}

piece_writer::~piece_writer() {
    stop_thread();
    memory_.Release();
}

uint8_t* piece_writer::next_data() {
    if (!thread_.joinable()) {
        if (failed_) fail();
        return memory_.data() + lead_size;
    }
    std::unique_lock lock(mutex_);
    caller_sleeps_ = true;
    written_.wait(lock, [this] { return failed_ || head_ - tail_ < slot_count; });
    caller_sleeps_ = false;
    if (failed_) fail();
    return slot(head_) + lead_size;
}

void piece_writer::submit(uint32_t length, bool last) {
    if (!thread_.joinable()) {
        if (!write_piece(0, {length, last})) {
            failed_ = true;
            fail();
        }
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        pieces_[head_ % slot_count] = {length, last};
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
    if (!failed_ && !carried_written_ && !write_all(carried_.data(), lead_size)) failed_ = true;
    carried_written_ = true;
    if (failed_) fail();
}

// The data is encrypted in place behind the carried lead; all but the piece's last lead_size
// bytes go out (all of it for the last piece), and those become the next lead.
bool piece_writer::write_piece(uint64_t index, piece p) {
    uint8_t* s = slot(index);
    transform_(s + lead_size, p.length);
    std::copy(carried_.begin(), carried_.end(), s);
    if (p.last) {
        carried_written_ = true;
        return write_all(s, lead_size + p.length);
    }
    if (!write_all(s, p.length)) return false;
    std::copy(s + p.length, s + p.length + lead_size, carried_.begin());
    return true;
}

bool piece_writer::write_all(const uint8_t* data, uint32_t count) {
    uint32_t written = count;
    return count == 0 || (stream_.Write(data, written) && written == count);
}

void piece_writer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        writer_sleeps_ = true;
        handed_over_.wait(lock, [this] { return ending_ || tail_ != head_; });
        writer_sleeps_ = false;
        if (ending_) return;
        const uint64_t index = tail_;
        const piece p = pieces_[index % slot_count];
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
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    handed_over_.notify_one();
    thread_.join();
}

void piece_writer::fail() const { throw err_exception(err_write, destination_); }

} // namespace codec::detail
