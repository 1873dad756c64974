/*
 * Clears the stop flag, then erases the originals plainly; stop_erasing sets the flag, which
 * erase_plainly checks before each file.
 */
#include "codec/events.h"

#include "codec/batch_job.h"

namespace codec {

erase_failures event_sink::erase_files(const original_list& originals) {
    erase_stop_ = false;
    return erase_plainly(originals, &erase_stop_);
}

void event_sink::stop_erasing() { erase_stop_ = true; }

bool event_sink::erase_stop_requested() const { return erase_stop_; }

} // namespace codec
