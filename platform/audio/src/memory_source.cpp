/*
 * Decodes a whole sample source into one float vector and plays it back through the SampleSource
 * interface. decode_into_memory pulls fixed chunks until read returns 0, then hands the vector to
 * a MemorySource, whose read copies from a running position and whose reset rewinds it.
 */
#include "memory_source.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace adr {
namespace {

class MemorySource final : public SampleSource {
  public:
    MemorySource(int channels, int rate, std::vector<float> samples)
        : channels_(channels), rate_(rate), samples_(std::move(samples)) {}

    int channelCount() const override { return channels_; }
    int sampleRate() const override { return rate_; }

    int read(int frame_count, float* buffer) override {
        // Whole frames left: 10 samples in stereo at position 4 leave 3 frames.
        const size_t left = (samples_.size() - position_) / channels_;
        const size_t frames = std::min(left, static_cast<size_t>(std::max(frame_count, 0)));
        std::memcpy(buffer, samples_.data() + position_, frames * channels_ * sizeof(float));
        position_ += frames * channels_;
        return static_cast<int>(frames);
    }

    bool reset() override {
        position_ = 0;
        return true;
    }

  private:
    int channels_;
    int rate_;
    std::vector<float> samples_;
    size_t position_ = 0;
};

} // namespace

SampleSource* decode_into_memory(SampleSource& source, long max_samples) {
    const int channels = source.channelCount();
    constexpr int chunk_frames = 4096;
    std::vector<float> samples;
    std::vector<float> chunk(static_cast<size_t>(chunk_frames) * channels);
    // A read error also returns 0, so decoding keeps whatever came before it.
    while (const int frames = source.read(chunk_frames, chunk.data())) {
        // Checked before inserting, so any source over the limit yields null with nothing kept.
        if (static_cast<long>(samples.size()) + frames * channels > max_samples) return nullptr;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * channels);
    }
    return new MemorySource(channels, source.sampleRate(), std::move(samples));
}

} // namespace adr
