#include <atomic>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "audio_state.h"
#include "program/sound.h"
#include "varn32/paths.h"
#include "varn32/strings.h"

namespace {

std::atomic<int> playing_threads{0};

// One sound, start to end, on its own thread. path is this thread's own copy: a sound started
// right after this one cannot change what this one plays. Results: 0 played, -1 no device,
// -2 the file could not be opened or played.
int play_sound_file(const std::string& path) {
    const adr::AudioDevicePtr device = current_audio_device();
    if (!device) return -1;
    const adr::SampleSourcePtr source = AdrOpenSampleSource(path.c_str());
    const adr::OutputStreamPtr sound = source ? AdrOpenSound(device.get(), source.get(), true) : nullptr;
    if (!sound) return -2;
    sound->setVolume(sound_volume_factor());
    sound->play();
    while (sound->isPlaying())
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return 0;
}

} // namespace

std::u16string sounds_folder() {
    std::u16string folder;
    if (!get_module_path(nullptr, folder, true) || folder.empty()) return {};
    return folder + u"ogg/";
}

bool play_sound(const sound_options& options, std::u16string_view file_name) {
    if (!options.sounds_enabled) return false;
    const std::u16string folder = sounds_folder();
    if (folder.empty()) return false; // never a path relative to wherever we were started
    std::string path = wstr_to_mbstr2(folder + std::u16string(file_name));
    ++playing_threads;
    try {
        std::thread([path = std::move(path)] {
            play_sound_file(path);
            --playing_threads;
        }).detach();
    } catch (const std::system_error&) { // no thread to be had: no sound
        --playing_threads;
        return false;
    }
    return true;
}

int sounds_playing() {
    return playing_threads.load();
}
