#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "varn32/string_list.h"

// The program's side of one conversation with the companion eraser.
namespace scourmill {

class companion_client {
public:
    // How long the companion may take to answer the query or the preparation, and to finish
    // after a cancel. The erasing itself has no limit.
    static constexpr int reply_timeout_ms = 5000;

    explicit companion_client(std::string path);
    ~companion_client();
    companion_client(const companion_client&) = delete;
    companion_client& operator=(const companion_client&) = delete;

    // Connects, sends the availability query and, when it answers 1, the preparation. True when
    // the companion is available; false when nothing (or a stranger) listens, it answers 0, or it
    // answers out of turn or late.
    bool open();
    // Hands the files over and waits until the companion reports them done. statuses receives
    // one erase_status per path. False when the conversation broke off (statuses then holds what
    // is known: not_done for the rest).
    bool erase(const string_list& paths, std::vector<std::uint8_t>& statuses);
    // From another thread while erase() waits: asks the companion to stop.
    void cancel();
    bool cancelled() const { return cancelled_.load(); }

private:
    bool ask(std::uint32_t message, std::uint32_t& answer);

    std::string path_;
    int fd_ = -1;
    std::mutex write_mutex_;
    std::atomic<bool> cancelled_{false};
};

} // namespace scourmill
