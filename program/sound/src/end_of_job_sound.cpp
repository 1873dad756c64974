/*
 * Picks the end-of-job sound by the job's outcome and plays it through play_sound.
 */
#include "program/sound.h"

std::u16string_view end_of_job_sound(bool had_errors) {
    return had_errors ? u"err.ogg" : u"done.ogg";
}

bool play_end_of_job_sound(const sound_options& options, bool had_errors) {
    return play_sound(options, end_of_job_sound(had_errors));
}
