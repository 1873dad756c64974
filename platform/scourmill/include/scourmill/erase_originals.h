#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "codec/events.h"
#include "codec/originals.h"

namespace scourmill {

class companion_client;

// The erase step after a batch: the originals go to the companion eraser when the user wants it
// and one is available, otherwise they are deleted plainly. The companion's answer is the truth:
// a file it refused, or found changed, stays and is reported; a file it could not overwrite, or
// that it never answered for (it broke off or fell silent), is deleted plainly, and that is
// reported too, as is plain deletion because no companion was available. A stop leaves the files
// not yet begun, each reported.
class originals_eraser {
public:
    // path: the companion's socket (empty: "Scourmill" in the user's runtime folder).
    explicit originals_eraser(std::string path = {});

    // companion_started runs once the companion has accepted the work (before the files are sent).
    // Returns one entry per original that stays, and a notice per original that went otherwise
    // than asked (deleted plainly, or only this name of a file with other names).
    codec::erase_failures erase(const codec::original_list& originals, bool use_companion,
                                const std::function<void()>& companion_started = {});
    // From another thread: stops the erase in progress (the companion is sent the cancel).
    void stop();

    // What the last erase() did.
    bool used_companion() const { return used_companion_; }

private:
    std::string path_;
    std::mutex mutex_;
    companion_client* active_ = nullptr;
    std::atomic<bool> stop_{false};
    bool used_companion_ = false;
};

} // namespace scourmill
