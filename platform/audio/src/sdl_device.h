#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "adr/adr.h"

namespace adr {

class SdlStream;

// The default SDL output device in the layer's format (float stereo at device_rate). Its
// callback mixes every playing stream into each buffer the device asks for.
class SdlDevice final : public AudioDevice {
  public:
    // Null when SDL has no audio driver or no device could be opened.
    static SdlDevice* open();
    ~SdlDevice() override;

    const char* getName() override { return name_.c_str(); }

    // Held while the callback mixes; streams hold it to change anything the mixer reads.
    std::mutex& mixer_lock() { return mixer_lock_; }
    // With the mixer lock held: start or stop mixing stream. A stream that plays to its end is
    // dropped by the mixer itself.
    void start_mixing(SdlStream& stream);
    void stop_mixing(SdlStream& stream);

  private:
    SdlDevice() = default;
    static void SDLCALL fill(void* device, Uint8* buffer, int bytes);
    void mix(float* out, int samples);

    bool sdl_audio_ = false;
    SDL_AudioDeviceID id_ = 0;
    std::string name_;
    std::mutex mixer_lock_;
    std::vector<SdlStream*> playing_; // the streams keep themselves out of it when they go
};

} // namespace adr
