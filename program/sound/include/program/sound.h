#pragma once

#include <string>
#include <string_view>

namespace quenderlock {
class _program_options;
}

// The program's sounds: short Ogg Vorbis files in the folder "ogg" beside the program, each
// played on a thread of its own so that the user interface never waits. Nothing here ever shows
// a message: a missing file, an unreadable one or no device just stays silent.

// What the sounds need from the options.
struct sound_options {
    bool sounds_enabled = true;  // "EnableSounds": play at all
    bool audio_disabled = false; // "InitAudio" false, or no device could be opened
    float volume = 0.0f;         // "SoundVolume", percent
};
sound_options sound_options_from(const quenderlock::_program_options& options);

// Start-up: unless audio is disabled, opens the device and then sets the volume. True when a
// device is open afterwards; when false the program marks audio disabled for the run:
//     options.audio_disabled = !start_audio(sound_options_from(options));
bool start_audio(const sound_options& options);

// Opens the default audio device and keeps it until close_audio_device. False when a device is
// already open, or none could be opened.
bool open_audio_device();
// Lets go of the device (at exit). Sounds still playing keep it until they end.
void close_audio_device();
bool audio_device_open();

// The volume every sound starts with from now on: percent clamped to 0..100, factor 0.0..1.0.
void set_sound_volume(float percent);
float sound_volume_factor();

// Plays file_name from the sounds folder on a new thread, unless sounds are off; the caller
// does not wait. True when a playing thread was started.
bool play_sound(const sound_options& options, std::u16string_view file_name);
// Playing threads that have not ended yet.
int sounds_playing();
// The program folder's "ogg/"; empty when the program folder cannot be told.
std::u16string sounds_folder();

// The sound for the end of a job: "err.ogg" when it had errors, else "done.ogg".
std::u16string_view end_of_job_sound(bool had_errors);
bool play_end_of_job_sound(const sound_options& options, bool had_errors);
