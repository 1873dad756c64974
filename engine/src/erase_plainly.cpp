#include "codec/batch_job.h"
#include "codec/errors.h"
#include "platform_file.h"

namespace codec {

erase_failures erase_plainly(const original_list& originals, const std::atomic<bool>* stop) {
    erase_failures failures;
    platform::erase_folder folder;
    for (const original_file& original : originals) {
        if (stop && stop->load()) break;
        const std::u16string& path = original.path;
        std::string reason;
        switch (platform::erase_original(original, reason, folder)) {
        case platform::erase_result::erased: break;
        case platform::erase_result::erased_other_links:
            failures.push_back({path, err_other_links, {}, true});
            break;
        case platform::erase_result::link_only: failures.push_back({path, err_link_erased, {}}); break;
        case platform::erase_result::changed: failures.push_back({path, err_original_changed, {}}); break;
        case platform::erase_result::folder_replaced: failures.push_back({path, err_folder_replaced, {}}); break;
        case platform::erase_result::failed:
            failures.push_back({path, err_erase, std::u16string(reason.begin(), reason.end())});
            break;
        }
    }
    return failures;
}

} // namespace codec
