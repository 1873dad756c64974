/*
 * Decides what becomes of each original after a batch. When the companion is not wanted or not
 * available, the files are deleted plainly. Otherwise a companion_client run is made, and its
 * per-file statuses become report entries, with plain deletion as the fallback for files left
 * unanswered or not overwritten. stop() reaches the running client through active_, which mutex_
 * guards, and stop_ is also handed to plain deletion so that it halts too.
 */
#include "scourmill/erase_originals.h"

#include <sys/stat.h>

#include <vector>

#include "codec/batch_job.h"
#include "codec/errors.h"
#include "scourmill/client.h"
#include "scourmill/protocol.h"
#include "scourmill/socket_checks.h"
#include "varn32/paths.h"

namespace scourmill {
namespace {

// Widens each char to one UTF-16 unit, so it holds only for ASCII text.
std::u16string text(const char* ascii) { return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii)); }

// Deletes one original plainly; a notice with why when it went, else what plain deletion says.
void delete_plainly(const codec::original_file& original, const char* why, const std::atomic<bool>& stop,
                    codec::erase_failures& report) {
    codec::erase_failures failures = codec::erase_plainly(codec::original_list{original}, &stop);
    // A stop with no failures may mean plain deletion skipped the file; if the file is still
    // there, it is reported as stopped, not as deleted.
    if (stop.load() && failures.empty()) {
        struct stat st {};
        std::string bytes;
        if (path_to_native(original.path, bytes) && ::lstat(bytes.c_str(), &st) == 0) {
            report.push_back({original.path, codec::err_erase, text("erasing was stopped")});
            return;
        }
    }
    if (failures.empty())
        report.push_back({original.path, codec::err_erased_plainly, text(why), true});
    else
        report.insert(report.end(), failures.begin(), failures.end());
}

// Still the file the companion said it erased: it lied, or the name came back.
bool still_there(const erase_item& item) {
    struct stat st {};
    return item.record && ::lstat(item.path.c_str(), &st) == 0 &&
           std::uint64_t(st.st_dev) == item.record->identity.device &&
           std::uint64_t(st.st_ino) == item.record->identity.inode;
}

// answered reaches here when the companion itself left a file not_done.
const char* fallback_reason(erase_outcome outcome) {
    switch (outcome) {
    case erase_outcome::timed_out: return "Scourmill did not answer in time";
    case erase_outcome::broken_off: return "Scourmill broke off";
    default: return "Scourmill did not answer for it";
    }
}

} // namespace

originals_eraser::originals_eraser(std::string path) : path_(std::move(path)) {}

codec::erase_failures originals_eraser::erase(const codec::original_list& originals, bool use_companion,
                                              const std::function<void()>& companion_started) {
    // Each call starts clear, so a stop() made before the call has no effect on it.
    stop_ = false;
    used_companion_ = false;
    codec::original_list wanted;
    for (const codec::original_file& original : originals)
        if (!original.path.empty()) wanted.push_back(original);
    if (wanted.empty()) return {};
    if (!use_companion) return codec::erase_plainly(wanted, &stop_);

    codec::erase_failures report;
    companion_client client(path_.empty() ? socket_path() : path_);
    if (!client.open()) {
        // No companion, a busy one, or one that did not answer: said per file in the log.
        for (const codec::original_file& original : wanted)
            delete_plainly(original, "Scourmill is not running or is busy", stop_, report);
        return report;
    }
    used_companion_ = true;

    // Names that cannot reach the file system as bytes are no file's names.
    std::vector<erase_item> items;
    codec::original_list sent;
    for (const codec::original_file& original : wanted) {
        erase_item item;
        // Only absolute names in file-system bytes go to the companion. items and sent grow
        // together, so statuses[i] answers sent[i].
        if (!path_to_native(original.path, item.path) || item.path.empty() || item.path.front() != '/') {
            report.push_back({original.path, codec::err_erase, text("the name is no file's name")});
            continue;
        }
        item.record = file_record{original.identity, original.folder_device, original.folder_inode};
        items.push_back(std::move(item));
        sent.push_back(original);
    }
    {
        std::lock_guard lock(mutex_);
        active_ = &client;
    }
    // stop() sets stop_ before it takes mutex_, so a stop racing this registration is caught
    // either by stop() seeing active_ or by this check.
    if (stop_) client.cancel();
    if (companion_started) companion_started();
    std::vector<std::uint8_t> statuses;
    const erase_outcome outcome = client.erase(items, statuses);
    {
        std::lock_guard lock(mutex_);
        active_ = nullptr;
    }
    // A stop counts even when the companion answered, so the files it left are reported rather
    // than deleted plainly.
    const bool stopped = outcome == erase_outcome::cancelled || client.cancelled() || stop_;

    for (std::size_t i = 0; i < items.size(); ++i) {
        const codec::original_file& original = sent[i];
        switch (statuses[i]) {
        case erased:
            // An erased file whose device and inode still answer at its path is deleted plainly.
            if (still_there(items[i]))
                delete_plainly(original, "Scourmill reported it erased, but it was still there", stop_, report);
            break;
        case link_removed: report.push_back({original.path, codec::err_other_links, {}, true}); break;
        case changed: report.push_back({original.path, codec::err_original_changed, {}}); break;
        case folder_changed: report.push_back({original.path, codec::err_folder_replaced, {}}); break;
        case refused:
            report.push_back({original.path, codec::err_erase, text("Scourmill refused it: not a regular file of yours")});
            break;
        case interrupted:
            report.push_back({original.path, codec::err_erased_plainly, text("erasing was stopped while it was overwritten"), true});
            break;
        case failed:
            // Under a stop, a failed file stays and is reported; otherwise it is deleted plainly
            // as the fallback.
            if (stopped)
                report.push_back({original.path, codec::err_erase, text("Scourmill could not erase it")});
            else
                delete_plainly(original, "Scourmill could not overwrite it", stop_, report);
            break;
        // not_done is the only status left here, since erase_drop() accepts only the eight known
        // ones.
        default: // not done
            if (stopped)
                report.push_back({original.path, codec::err_erase, text("erasing was stopped")});
            else
                delete_plainly(original, fallback_reason(outcome), stop_, report);
            break;
        }
    }
    return report;
}

void originals_eraser::stop() {
    stop_ = true;
    std::lock_guard lock(mutex_);
    // Done under mutex_, so active_ cannot be cleared, and its client destroyed, while it is being
    // cancelled.
    if (active_) active_->cancel();
}

} // namespace scourmill
