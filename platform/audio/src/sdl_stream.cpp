#include "sdl_stream.h"

#include <algorithm>
#include <cmath>

namespace adr {
namespace {

constexpr int chunk_frames = 1024; // frames read from the source at a time

} // namespace

SdlStream* SdlStream::open(SdlDevice& device, SampleSource& source) {
    SDL_AudioStream* converter =
        SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(source.channelCount()), source.sampleRate(),
                           AUDIO_F32SYS, device_channels, device_rate);
    if (!converter) return nullptr;
    return new SdlStream(device, source, converter);
}

SdlStream::SdlStream(SdlDevice& device, SampleSource& source, SDL_AudioStream* converter)
    : device_(&device), source_(&source), converter_(converter),
      source_frames_(static_cast<size_t>(chunk_frames) * source.channelCount()) {}

SdlStream::~SdlStream() {
    stop();
    SDL_FreeAudioStream(converter_);
}

void SdlStream::play() {
    std::lock_guard lock(device_->mixer_lock());
    if (finished_) rewind();
    playing_ = true;
    device_->start_mixing(*this);
}

void SdlStream::stop() {
    std::lock_guard lock(device_->mixer_lock());
    playing_ = false;
    device_->stop_mixing(*this);
}

void SdlStream::reset() {
    std::lock_guard lock(device_->mixer_lock());
    rewind();
}

void SdlStream::setVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void SdlStream::rewind() {
    source_->reset();
    SDL_AudioStreamClear(converter_);
    source_done_ = false;
    finished_ = false;
}

void SdlStream::finish_conversion() {
    // SDL's resampler keeps the last frames it was given back, flush or not, until more follow:
    // silence behind the sound brings them out. An eighth of a second (at least 1,024 frames)
    // covers what it keeps at any rate; the silence only lengthens the sound's quiet end.
    if (source_->sampleRate() != device_rate) {
        std::fill(source_frames_.begin(), source_frames_.end(), 0.0f);
        const int channels = source_->channelCount();
        for (int left = std::max(source_->sampleRate() / 8, 1024); left > 0; left -= chunk_frames) {
            const int frames = std::min(left, chunk_frames);
            SDL_AudioStreamPut(converter_, source_frames_.data(),
                               frames * channels * static_cast<int>(sizeof(float)));
        }
    }
    SDL_AudioStreamFlush(converter_); // hand out what the converter still holds
}

bool SdlStream::mix_into(float* out, int samples) {
    const int wanted_bytes = samples * static_cast<int>(sizeof(float));
    while (!source_done_ && SDL_AudioStreamAvailable(converter_) < wanted_bytes) {
        const int frames = source_->read(chunk_frames, source_frames_.data());
        const int bytes = frames * source_->channelCount() * static_cast<int>(sizeof(float));
        if (frames <= 0 || SDL_AudioStreamPut(converter_, source_frames_.data(), bytes) != 0) {
            source_done_ = true;
            finish_conversion();
        }
    }
    if (converted_.size() < static_cast<size_t>(samples)) converted_.resize(static_cast<size_t>(samples));
    const int got = std::max(SDL_AudioStreamGet(converter_, converted_.data(), wanted_bytes), 0);
    const float volume = volume_.load();
    const int got_samples = got / static_cast<int>(sizeof(float));
    for (int i = 0; i < got_samples; ++i)
        out[i] += converted_[i] * volume;

    if (source_done_ && SDL_AudioStreamAvailable(converter_) == 0) {
        finished_ = true;
        playing_ = false;
        return false;
    }
    return true;
}

} // namespace adr
