/*
 * Runs the disk-audio fixture and the comparisons its tests use. SetUp directs SDL's disk driver
 * into the fixture's capture file, and captured reads that file back as floats. decode_ogg gives
 * reference samples from libvorbisfile. sound_start and plays_once locate a reference, scaled by a
 * volume factor, inside a capture by its first audible sample, then compare sample for sample.
 */
#include "disk_audio.h"

#include <cmath>
#include <cstdlib> // setenv
#include <cstring>
#include <thread>

#include <vorbis/vorbisfile.h>

namespace {

// An audible sample: well above the decoder's rounding, well below the sounds' peaks.
constexpr float audible = 1e-3f;
// Float mixing of one sound is exact; two overlapping ones differ by rounding only.
constexpr float tolerance = 1e-6f;

} // namespace

void disk_audio_test::SetUp() {
    // These are set before any device is opened, so the driver finds them when the device opens.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);
}

std::vector<float> disk_audio_test::captured() const {
    const std::string bytes = read_text(capture_);
    // A trailing partial float is dropped: 4,098 bytes give 1,024 samples.
    std::vector<float> samples(bytes.size() / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::string shipped_sound(const std::string& name) {
    return std::string(QL_SOUNDS_SOURCE_DIR "/") + name;
}

std::vector<float> decode_ogg(const std::string& path) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return {};
    const int channels = ov_info(&file, -1)->channels;
    std::vector<float> samples;
    for (;;) {
        float** pcm = nullptr;
        int link = 0;
        // libvorbisfile hands back one array per channel. The loop interleaves them into frames. A
        // return of 0 at the end or a negative one on error both stop the loop.
        const long frames = ov_read_float(&file, &pcm, 4096, &link);
        if (frames <= 0) break;
        for (long f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                samples.push_back(pcm[c][f]);
    }
    ov_clear(&file);
    return samples;
}

bool wait_until(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The deadline is checked only after done() fails, so a condition already true never
        // waits.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

long sound_start(const std::vector<float>& captured, const std::vector<float>& expected, float factor) {
    long first_expected = 0;
    // Skips the reference's leading near-silence so that both first audible samples line up. For
    // example, a reference first audible at 6 and a capture first audible at 1,006 give a start of
    // 1,000.
    while (first_expected < static_cast<long>(expected.size()) &&
           std::fabs(expected[first_expected]) <= audible)
        ++first_expected;
    for (long i = 0; i < static_cast<long>(captured.size()); ++i)
        if (std::fabs(captured[i]) > audible * factor) return i - first_expected;
    return -1;
}

::testing::AssertionResult plays_once(const std::vector<float>& captured, const std::vector<float>& expected,
                                      float factor) {
    if (expected.empty()) return ::testing::AssertionFailure() << "nothing to compare with";
    if (factor == 0.0f) {
        // With a factor of 0, any nonzero sample fails.
        for (size_t i = 0; i < captured.size(); ++i)
            if (captured[i] != 0.0f)
                return ::testing::AssertionFailure() << "sample " << i << " is " << captured[i];
        return ::testing::AssertionSuccess();
    }
    const long start = sound_start(captured, expected, factor);
    if (start < 0)
        return ::testing::AssertionFailure() << "the capture of " << captured.size() << " samples is silent";
    // An odd start would put a right-channel sample first.
    if (start % 2 != 0) return ::testing::AssertionFailure() << "the sound starts in the middle of a frame";
    if (captured.size() < start + expected.size())
        return ::testing::AssertionFailure() << "the sound is cut short: " << captured.size() - start
                                             << " of " << expected.size() << " samples";
    for (size_t i = 0; i < captured.size(); ++i) {
        const bool inside = static_cast<long>(i) >= start && i < start + expected.size();
        const float want = inside ? expected[i - start] * factor : 0.0f;
        // Samples outside the sound must be exactly 0. Inside it, they may differ from the scaled
        // reference by the rounding tolerance.
        if (std::fabs(captured[i] - want) > (inside ? tolerance : 0.0f))
            return ::testing::AssertionFailure() << "sample " << i << " (sound starts at " << start << ") is "
                                                 << captured[i] << ", expected " << want;
    }
    return ::testing::AssertionSuccess();
}
