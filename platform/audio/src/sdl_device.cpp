#include "sdl_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sdl_stream.h"

namespace adr {
namespace {

// About 23 ms at 44.1 kHz: short enough that a sound starts at once, long enough that the
// callback keeps up on a busy machine.
constexpr Uint16 buffer_frames = 1024;

} // namespace

SdlDevice* SdlDevice::open() {
    auto* device = new SdlDevice;
    device->sdl_audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (device->sdl_audio_) {
        SDL_AudioSpec wanted{};
        wanted.freq = device_rate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = device_channels;
        wanted.samples = buffer_frames;
        wanted.callback = &SdlDevice::fill;
        wanted.userdata = device;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts to whatever the hardware takes.
        device->id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    }
    if (device->id_ == 0) {
        delete device;
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    device->name_ = driver ? driver : "";
    SDL_PauseAudioDevice(device->id_, 0);
    return device;
}

SdlDevice::~SdlDevice() {
    if (id_ != 0) SDL_CloseAudioDevice(id_); // waits for a running callback
    if (sdl_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlDevice::start_mixing(SdlStream& stream) {
    if (std::find(playing_.begin(), playing_.end(), &stream) == playing_.end()) playing_.push_back(&stream);
}

void SdlDevice::stop_mixing(SdlStream& stream) {
    std::erase(playing_, &stream);
}

void SDLCALL SdlDevice::fill(void* device, Uint8* buffer, int bytes) {
    std::memset(buffer, 0, static_cast<size_t>(bytes));
    static_cast<SdlDevice*>(device)->mix(reinterpret_cast<float*>(buffer),
                                         bytes / static_cast<int>(sizeof(float)));
}

void SdlDevice::mix(float* out, int samples) {
    {
        std::lock_guard lock(mixer_lock_);
        for (size_t i = 0; i < playing_.size();) {
            if (playing_[i]->mix_into(out, samples))
                ++i;
            else
                playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Overlapping sounds add up; keep the sum inside full scale.
    for (int i = 0; i < samples; ++i)
        out[i] = std::isnan(out[i]) ? 0.0f : std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace adr
