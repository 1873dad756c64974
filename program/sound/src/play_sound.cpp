#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "audio_state.h"
#include "program/sound.h"
#include "varn32/paths.h"
#include "varn32/strings.h"

namespace {

std::atomic<int> playing_threads{0};

// Every playing thread is joined: a finished one when the next sound starts, the rest when the
// program ends (each plays one short sound, so the end waits at most that long).
class sound_threads {
public:
    ~sound_threads() {
        std::lock_guard lock(mutex_);
        for (player& p : players_) p.thread.join();
    }

    // Starts work on a thread of its own; false when no thread can be had.
    template <class Work> bool start(Work work) {
        std::lock_guard lock(mutex_);
        join_finished();
        auto done = std::make_shared<std::atomic<bool>>(false);
        try {
            players_.push_back({std::thread([work = std::move(work), done]() mutable {
                                    work();
                                    done->store(true);
                                }),
                                done});
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

private:
    struct player {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void join_finished() {
        for (auto it = players_.begin(); it != players_.end();) {
            if (!it->done->load()) {
                ++it;
                continue;
            }
            it->thread.join();
            it = players_.erase(it);
        }
    }

    std::mutex mutex_;
    std::list<player> players_;
};

sound_threads& players() {
    static sound_threads threads;
    return threads;
}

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
    const bool started = players().start([path = std::move(path)] {
        play_sound_file(path);
        --playing_threads;
    });
    if (!started) --playing_threads; // no thread to be had: no sound
    return started;
}

int sounds_playing() {
    return playing_threads.load();
}
