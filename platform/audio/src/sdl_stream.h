#pragma once

#include <atomic>
#include <vector>

#include <SDL2/SDL.h>

#include "adr/adr.h"
#include "sdl_device.h"

namespace adr {

// A sound on an SdlDevice. The device's callback pulls it: frames are read from the source as
// they are needed, converted to the device's format by an SDL audio stream, scaled by the
// volume and added into the device's buffer.
class SdlStream final : public OutputStream {
  public:
    // Null when SDL cannot convert the source's format to the device's.
    static SdlStream* open(SdlDevice& device, SampleSource& source);
    ~SdlStream() override;

    void play() override;
    void stop() override;
    bool isPlaying() override { return playing_.load(); }
    void reset() override;
    void setVolume(float volume) override;
    float getVolume() override { return volume_.load(); }

    // Called by the device with the mixer lock held: adds the next samples (interleaved device
    // samples) into out. False once the last sample has been mixed; the stream then no longer
    // plays and the device drops it.
    bool mix_into(float* out, int samples);

  private:
    SdlStream(SdlDevice& device, SampleSource& source, SDL_AudioStream* converter);
    void rewind();            // mixer lock held
    void finish_conversion(); // mixer lock held, after the source's last frame

    RefPtr<SdlDevice> device_; // first in, last out: the device outlives the stream's last call
    RefPtr<SampleSource> source_;
    SDL_AudioStream* converter_;
    std::atomic<bool> playing_{false};
    std::atomic<float> volume_{1.0f};
    // Mixer side, under the mixer lock.
    bool source_done_ = false;
    bool finished_ = false;
    std::vector<float> source_frames_;
    std::vector<float> converted_;
};

} // namespace adr
