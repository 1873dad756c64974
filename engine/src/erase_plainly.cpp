#include "codec/batch_job.h"
#include "platform_file.h"

namespace codec {

void erase_plainly(const string_list& paths, const std::atomic<bool>* stop) {
    for (const string_ptr& path : paths) {
        if (stop && stop->load()) return;
        if (path) platform::remove_file(*path);
    }
}

} // namespace codec
