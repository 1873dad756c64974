#include "scourmill/erase_originals.h"

#include <sys/stat.h>

#include <vector>

#include "codec/batch_job.h"
#include "scourmill/client.h"
#include "scourmill/socket_checks.h"
#include "varn32/strings.h"

namespace scourmill {

originals_eraser::originals_eraser(std::string path) : path_(std::move(path)) {}

codec::erase_failures originals_eraser::erase(const codec::original_list& originals, bool use_companion,
                                              const std::function<void()>& companion_started) {
    stop_ = false;
    used_companion_ = false;
    if (originals.empty()) return {};
    codec::original_list left = originals;
    if (use_companion) {
        companion_client client(path_.empty() ? socket_path() : path_);
        if (client.open()) {
            used_companion_ = true;
            {
                std::lock_guard lock(mutex_);
                active_ = &client;
            }
            if (stop_) client.cancel();
            if (companion_started) companion_started();
            string_list paths;
            paths.reserve(originals.size());
            for (const codec::original_file& original : originals) paths.push_back(make_string(original.path));
            std::vector<std::uint8_t> statuses;
            client.erase(paths, statuses);
            {
                std::lock_guard lock(mutex_);
                active_ = nullptr;
            }
            if (client.cancelled()) return {};
            // Whatever is still there (refused, failed, or the companion broke off) goes plainly.
            left.clear();
            for (const codec::original_file& original : originals) {
                struct stat st {};
                if (::lstat(wstr_to_mbstr2(original.path).c_str(), &st) == 0) left.push_back(original);
            }
        }
    }
    // What plain deletion cannot remove either is reported, as without the companion.
    return codec::erase_plainly(left, &stop_);
}

void originals_eraser::stop() {
    stop_ = true;
    std::lock_guard lock(mutex_);
    if (active_) active_->cancel();
}

} // namespace scourmill
