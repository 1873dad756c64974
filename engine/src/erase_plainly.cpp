#include <algorithm>
#include <thread>
#include <vector>

#include "codec/batch_job.h"
#include "codec/errors.h"
#include "platform_file.h"

namespace codec {
namespace {

// Removing a file waits on the disk far more than on the processor (a discard per file where
// the file system is mounted with it), so several removals at once overlap those waits. Each
// eraser takes runs of consecutive originals, which mostly share a folder: it keeps that folder
// open from one run to the next as a single eraser would.
constexpr std::size_t max_erasers = 8;
constexpr std::size_t run_length = 32;

struct outcome {
    platform::erase_result result = platform::erase_result::failed;
    std::string reason;
    bool tried = false;
};

// Each outcome is written by the one eraser that took its run and read after all have ended.
void erase_runs(const original_list& originals, std::vector<outcome>& outcomes, std::atomic<std::size_t>& next_run,
                const std::atomic<bool>* stop) {
    platform::erase_folder folder;
    for (;;) {
        const std::size_t first = next_run.fetch_add(run_length, std::memory_order_relaxed);
        if (first >= originals.size()) return;
        const std::size_t end = std::min(first + run_length, originals.size());
        for (std::size_t i = first; i < end; ++i) {
            if (stop && stop->load()) return;
            outcome& o = outcomes[i];
            o.result = platform::erase_original(originals[i], o.reason, folder);
            o.tried = true;
        }
    }
}

} // namespace

erase_failures erase_plainly(const original_list& originals, const std::atomic<bool>* stop) {
    std::vector<outcome> outcomes(originals.size());
    std::atomic<std::size_t> next_run{0};
    const std::size_t runs = (originals.size() + run_length - 1) / run_length;
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < std::min(runs, max_erasers); ++i) {
        try {
            helpers.emplace_back(erase_runs, std::cref(originals), std::ref(outcomes), std::ref(next_run), stop);
        } catch (const std::system_error&) {
            break; // fewer helpers: the runs are shared among those there are
        }
    }
    erase_runs(originals, outcomes, next_run, stop);
    for (std::thread& helper : helpers) helper.join();

    // In the order of the list, whichever eraser removed what.
    erase_failures failures;
    for (std::size_t i = 0; i < originals.size(); ++i) {
        const outcome& o = outcomes[i];
        const std::u16string& path = originals[i].path;
        if (!o.tried) { // left by a stop: still there, in clear
            failures.push_back({path, err_erase, u"erasing was stopped"});
            continue;
        }
        switch (o.result) {
        case platform::erase_result::erased: break;
        case platform::erase_result::erased_other_links:
            failures.push_back({path, err_other_links, {}, true});
            break;
        case platform::erase_result::link_only: failures.push_back({path, err_link_erased, {}}); break;
        case platform::erase_result::changed: failures.push_back({path, err_original_changed, {}}); break;
        case platform::erase_result::folder_replaced: failures.push_back({path, err_folder_replaced, {}}); break;
        case platform::erase_result::failed:
            failures.push_back({path, err_erase, std::u16string(o.reason.begin(), o.reason.end())});
            break;
        }
    }
    return failures;
}

} // namespace codec
