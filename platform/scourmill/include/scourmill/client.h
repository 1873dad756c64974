#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "scourmill/request.h"

// The program's side of one conversation with the companion eraser.
namespace scourmill {

// How an erase ended: every answer came; the companion hung up or answered nonsense; it stayed
// silent too long; or the program cancelled it.
enum class erase_outcome { answered, broken_off, timed_out, cancelled };

class companion_client {
public:
    // How long the companion may take to answer the query or the preparation.
    static constexpr int reply_timeout_ms = 5000;
    // How long it may stay silent while it erases (it says it is working every second).
    static constexpr int working_timeout_ms = 30000;
    // How long it may take to answer after a cancel, so that a stop ends the wait within a second.
    static constexpr int cancel_grace_ms = 800;

    explicit companion_client(std::string path);
    ~companion_client();
    companion_client(const companion_client&) = delete;
    companion_client& operator=(const companion_client&) = delete;

    // Connects, sends the availability query and, when it answers 1, the preparation. True when
    // the companion is available; false when nothing (or a stranger) listens, it turns the
    // connection away (busy), answers 0, or answers out of turn or late.
    bool open();
    // Hands the files over, in drops of at most max_request_files names (with the files'
    // identities when every file of the drop has a record), and waits for the companion's
    // statuses. statuses receives one erase_status per item; items without an answer stay
    // not_done. Paths must be absolute and hold no zero byte.
    erase_outcome erase(const std::vector<erase_item>& items, std::vector<std::uint8_t>& statuses);
    // From another thread while erase() waits: asks the companion to stop.
    void cancel();
    bool cancelled() const { return cancelled_.load(); }

private:
    bool ask(std::uint32_t message, std::uint32_t& answer);
    erase_outcome erase_drop(const std::vector<erase_item>& items, std::size_t first, std::size_t count,
                             std::vector<std::uint8_t>& statuses);
    void send_cancel(); // with write_mutex_ held

    std::string path_;
    int fd_ = -1;
    std::mutex write_mutex_;
    bool cancel_sent_ = false; // guarded by write_mutex_
    std::atomic<bool> cancelled_{false};
};

} // namespace scourmill
