/*
 * Holds the one audio device the program opens, and the volume factor that new sounds start with,
 * in process-wide state. The device is read and swapped only under the mutex. The factor is
 * atomic, so playing threads read it without locking. start_audio opens the device first and only
 * then sets the volume from the options.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "audio_state.h"
#include "program/sound.h"

namespace {

struct audio_state {
    std::mutex lock;
    adr::AudioDevicePtr device;
    std::atomic<float> volume_factor{0.0f};
};

// Never destroyed: a playing thread may still reach it while the process ends.
audio_state& state() {
    static audio_state* const s = new audio_state;
    return *s;
}

} // namespace

adr::AudioDevicePtr current_audio_device() {
    std::lock_guard lock(state().lock);
    return state().device;
}

bool open_audio_device() {
    std::lock_guard lock(state().lock);
    // A second open while a device is held fails and keeps the existing device.
    if (state().device) return false;
    state().device = AdrOpenDevice();
    return static_cast<bool>(state().device);
}

void close_audio_device() {
    adr::AudioDevicePtr closing;
    {
        std::lock_guard lock(state().lock);
        std::swap(closing, state().device);
    } // released outside the lock: closing waits for the device's callback to finish
}

bool audio_device_open() {
    std::lock_guard lock(state().lock);
    return static_cast<bool>(state().device);
}

void set_sound_volume(float percent) {
    // NaN counts as 0. For example, 150 is clamped to 100 and stored as 1.0, and 40 becomes 0.4.
    const float clamped = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
    state().volume_factor = clamped / 100.0f;
}

float sound_volume_factor() {
    return state().volume_factor.load();
}

bool start_audio(const sound_options& options) {
    // The volume is set only after a device opened; when audio is disabled or opening fails, the
    // factor keeps its earlier value.
    if (options.audio_disabled || !open_audio_device()) return false;
    set_sound_volume(options.volume);
    return true;
}
