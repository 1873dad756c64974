/*
 * Copies the three sound settings out of the program options.
 */
#include "program/program_options.h"
#include "program/sound.h"

sound_options sound_options_from(const quenderlock::_program_options& options) {
    return {options.sounds_enabled, options.audio_disabled, options.sound_volume};
}
