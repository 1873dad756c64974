/*
 * Tests the adr audio layer against SDL's disk driver. Each test opens the default device, plays
 * shipped Ogg files or level_source sounds, then releases them and reads back what the device
 * wrote to its capture file. The capture is only complete once the device is released, so every
 * sound is dropped before close_and_capture. Ogg sounds are checked against libvorbisfile's
 * decoding. Level sounds are checked by counting exact sample values after mixing.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "adr/adr.h"
#include "disk_audio.h"

namespace {

class AudioLayerTest : public disk_audio_test {
  protected:
    void SetUp() override {
        // The base SetUp points SDL at the disk driver, so it must run before the device is
        // opened.
        disk_audio_test::SetUp();
        device_ = AdrOpenDevice();
        ASSERT_TRUE(device_);
    }

    static adr::OutputStreamPtr open_sound(const adr::AudioDevicePtr& device, const std::string& file,
                                           bool streaming = true) {
        adr::SampleSourcePtr source = AdrOpenSampleSource(file.c_str());
        return source ? AdrOpenSound(device.get(), source.get(), streaming) : nullptr;
    }

    // Plays sound to its end, lets go of it and answers what the device played.
    std::vector<float> play_through(adr::OutputStreamPtr sound) {
        sound->play();
        EXPECT_TRUE(sound->isPlaying());
        EXPECT_TRUE(wait_until([&] { return !sound->isPlaying(); }));
        // Dropping the sound lets go of its hold on the device, so the next step can close the
        // device.
        sound = nullptr;
        return close_and_capture();
    }

    // Every sound must be released first: each holds the device.
    std::vector<float> close_and_capture() {
        device_ = nullptr; // the last reference: SDL closes the capture file
        return captured();
    }

    static std::string file_bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    adr::AudioDevicePtr device_;
};

TEST_F(AudioLayerTest, TheDefaultDeviceIsTheOnlyOne) {
    EXPECT_STREQ(device_->getName(), "disk");
    // Any other device name opens nothing.
    EXPECT_FALSE(adr::AudioDevicePtr(AdrOpenDevice("speakers")));
}

TEST_F(AudioLayerTest, ASourceDecodesTheFileAsVorbisfileDoes) {
    const std::string file = shipped_sound("done.ogg");
    adr::SampleSourcePtr source = AdrOpenSampleSource(file.c_str());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->channelCount(), 2);
    EXPECT_EQ(source->sampleRate(), 44100);
    std::vector<float> samples;
    std::vector<float> chunk(2 * 1000);
    // Reads 1,000 stereo frames (2,000 floats) at a time. A short last read copies only 2 * frames
    // samples, and a read of 0 ends the loop.
    while (const int frames = source->read(1000, chunk.data()))
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + 2 * frames);
    EXPECT_EQ(samples, decode_ogg(file));
    // After a rewind, the first 1,000 frames must match the start of the whole decoding again.
    ASSERT_TRUE(source->reset());
    ASSERT_EQ(source->read(1000, chunk.data()), 1000);
    EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), samples.begin()));
}

// The format comes from the data, not the name, and only Ogg Vorbis is decoded.
TEST_F(AudioLayerTest, WhatIsNotOggVorbisOpensNoSource) {
    const std::string ogg = file_bytes(shipped_sound("done.ogg"));
    // Every case carries an .ogg name and is also tried with the format named outright, so neither
    // the name nor the format argument is enough to open it. header_only holds just the first 100
    // bytes of a real file.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.ogg", ""},
        {"text.ogg", "just some words, not a sound"},
        {"magic_only.ogg", "OggS"},
        {"wave.ogg", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)},
        {"header_only.ogg", ogg.substr(0, 100)},
    };
    for (const auto& c : cases) {
        std::ofstream(temp_path(c.name), std::ios::binary) << c.bytes;
        EXPECT_FALSE(adr::SampleSourcePtr(AdrOpenSampleSource(temp_path(c.name).c_str()))) << c.name;
        EXPECT_FALSE(
            adr::SampleSourcePtr(AdrOpenSampleSource(temp_path(c.name).c_str(), adr::FileFormat::ogg_vorbis)))
            << c.name;
    }
    // Real Ogg data under a .wav name does open.
    std::ofstream(temp_path("sound.wav"), std::ios::binary) << ogg;
    EXPECT_TRUE(adr::SampleSourcePtr(AdrOpenSampleSource(temp_path("sound.wav").c_str())));

    // A named pipe, a missing path, the scratch folder itself and a null path all open no source.
    ASSERT_EQ(mkfifo(temp_path("fifo.ogg").c_str(), 0600), 0);
    const std::string folder = scratch_.path().string();
    for (const std::string& path : {temp_path("missing.ogg"), temp_path("fifo.ogg"), folder})
        EXPECT_FALSE(adr::SampleSourcePtr(AdrOpenSampleSource(path.c_str()))) << path;
    EXPECT_FALSE(adr::SampleSourcePtr(AdrOpenSampleSource(nullptr)));
}

// A file that lost its last page plays what it has and ends.
TEST_F(AudioLayerTest, ACutFilePlaysWhatItHas) {
    const std::string ogg = file_bytes(shipped_sound("done.ogg"));
    // rfind finds where the last page starts. Keeping 10 bytes past it leaves that page
    // incomplete.
    std::ofstream(temp_path("cut.ogg"), std::ios::binary) << ogg.substr(0, ogg.rfind("OggS") + 10);
    adr::OutputStreamPtr sound = open_sound(device_, temp_path("cut.ogg"));
    ASSERT_TRUE(sound);
    const std::vector<float> played = play_through(std::move(sound));
    const std::vector<float> whole = decode_ogg(shipped_sound("done.ogg"));
    // The played sound is lined up with the whole decoding by its first audible sample, and its
    // first 10,000 samples must match.
    const long start = sound_start(played, whole, 1.0f);
    ASSERT_GE(start, 0);
    ASSERT_GT(played.size(), start + 10000u);
    EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + 10000, played.begin() + start));
}

TEST_F(AudioLayerTest, StreamedAndMemorySoundsPlayTheSameSamples) {
    for (const bool streaming : {true, false}) {
        // play_through closes the device, so the second pass opens it again.
        if (!device_) device_ = AdrOpenDevice();
        adr::OutputStreamPtr sound = open_sound(device_, shipped_sound("err.ogg"), streaming);
        ASSERT_TRUE(sound);
        EXPECT_FALSE(sound->isPlaying());
        EXPECT_EQ(sound->getVolume(), 1.0f);
        EXPECT_TRUE(plays_once(play_through(std::move(sound)), decode_ogg(shipped_sound("err.ogg")), 1.0f))
            << streaming;
    }
}

TEST_F(AudioLayerTest, VolumeIsClampedToZeroToOne) {
    adr::OutputStreamPtr sound = open_sound(device_, shipped_sound("err.ogg"));
    ASSERT_TRUE(sound);
    for (const auto& [set, got] :
         std::vector<std::pair<float, float>>{{2.0f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}}) {
        sound->setVolume(set);
        EXPECT_EQ(sound->getVolume(), got) << set;
    }
    EXPECT_TRUE(plays_once(play_through(std::move(sound)), decode_ogg(shipped_sound("err.ogg")), 0.25f));
}

// Sound of a known shape: a constant level on every channel, for a number of frames or
// without end.
class level_source final : public adr::SampleSource {
  public:
    static constexpr long endless = -1;
    level_source(int channels, int rate, float level, long frames)
        : channels_(channels), rate_(rate), level_(level), frames_(frames), left_(frames) {}

    int channelCount() const override { return channels_; }
    int sampleRate() const override { return rate_; }
    int read(int frame_count, float* buffer) override {
        // The endless sentinel fills every requested frame. Otherwise the source counts down:
        // 10,000 frames read 4,096 at a time give 4,096, 4,096, 1,808, then 0, which ends the
        // sound.
        const long frames = left_ == endless ? frame_count : std::min<long>(frame_count, left_);
        std::fill(buffer, buffer + frames * channels_, level_);
        if (left_ != endless) left_ -= frames;
        return static_cast<int>(frames);
    }
    bool reset() override {
        // For an endless source, frames_ is the sentinel, so the reset keeps it endless.
        left_ = frames_;
        return true;
    }

  private:
    int channels_, rate_;
    float level_;
    long frames_, left_;
};

adr::OutputStreamPtr open_level(const adr::AudioDevicePtr& device, float level, long frames, int channels = 2,
                                int rate = 44100) {
    return AdrOpenSound(device.get(), new level_source(channels, rate, level, frames), true);
}

long count(const std::vector<float>& samples, float value) {
    // Exact float comparison: the levels and gains in these tests mix to exact values.
    return std::count(samples.begin(), samples.end(), value);
}

// Two sounds at once add up sample for sample, and the sum is held inside full scale. The
// second sound starts while the first, endless one plays and ends before it is released, so
// every one of its samples lands on the first's.
TEST_F(AudioLayerTest, OverlappingSoundsAreMixed) {
    const struct {
        // mixed is first * first_volume + second * second_volume, held to -1..1. So 0.25 + 0.125 =
        // 0.375, 0.9 + 0.6 = 1.5 becomes 1.0, and -1.5 becomes -1.0.
        float first, first_volume, second, second_volume, mixed;
    } cases[] = {
        {0.5f, 0.5f, 0.5f, 0.25f, 0.375f},
        {0.9f, 1.0f, 0.6f, 1.0f, 1.0f},
        {-0.9f, 1.0f, -0.6f, 1.0f, -1.0f},
    };
    constexpr long second_frames = 10000;
    for (const auto& c : cases) {
        if (!device_) device_ = AdrOpenDevice();
        adr::OutputStreamPtr first = open_level(device_, c.first, level_source::endless);
        adr::OutputStreamPtr second = open_level(device_, c.second, second_frames);
        ASSERT_TRUE(first && second);
        first->setVolume(c.first_volume);
        second->setVolume(c.second_volume);
        first->play();
        second->play();
        // The second sound ends on its own while the endless first one is still playing, so every
        // second-sound sample is mixed with the first.
        ASSERT_TRUE(wait_until([&] { return !second->isPlaying(); }));
        EXPECT_TRUE(first->isPlaying());
        first = second = nullptr;
        const std::vector<float> played = close_and_capture();

        const float alone = c.first * c.first_volume;
        // The second sound's level never appears alone.
        EXPECT_EQ(count(played, c.second * c.second_volume), 0) << c.mixed;
        // 10,000 frames on two channels give 20,000 mixed samples.
        EXPECT_EQ(count(played, c.mixed), 2 * second_frames) << c.mixed;
        // Every captured sample is either mixed, the first sound alone, or silence.
        EXPECT_EQ(count(played, c.mixed) + count(played, alone) + count(played, 0.0f),
                  static_cast<long>(played.size()))
            << c.mixed;
        EXPECT_GT(count(played, alone), 0) << c.mixed;
    }
}

// A mono sound at another rate plays on both channels for as long as it lasts, its end included.
TEST_F(AudioLayerTest, OtherFormatsAreConverted) {
    // 22,050 mono frames at 22,050 Hz make one second, which is 44,100 frames on the device.
    adr::OutputStreamPtr sound = open_level(device_, 0.5f, 22050, 1, 22050);
    ASSERT_TRUE(sound);
    const std::vector<float> played = play_through(std::move(sound));
    ASSERT_EQ(played.size() % 2, 0u);
    long audible = 0;
    for (size_t i = 0; i < played.size(); i += 2) {
        EXPECT_EQ(played[i], played[i + 1]) << i;
        // Frames within 0.02 of the level count as audible, which leaves room for the converter's
        // smoothing.
        if (std::fabs(played[i] - 0.5f) < 0.02f) ++audible;
    }
    // A margin of 100 frames allows for conversion at the sound's edges.
    EXPECT_NEAR(audible, 44100, 100);
}

// Nothing of a released sound is mixed after the buffer that was being filled when it went.
TEST_F(AudioLayerTest, ReleasingAPlayingSoundStopsIt) {
    adr::OutputStreamPtr sound = open_level(device_, 0.5f, level_source::endless);
    ASSERT_TRUE(sound);
    sound->play();
    // Waits until the level has actually reached the capture, so the release happens mid-play.
    ASSERT_TRUE(wait_until([&] { return count(captured(), 0.5f) > 0; }));
    sound = nullptr;
    // The file may trail the device by its stdio buffer and one device buffer (2,048 samples)
    // may be in flight; allow 8,192 samples for both.
    const size_t released_at = std::filesystem::file_size(capture_) / sizeof(float) + 8192;
    // More than 4,096 samples past the margin shows that the device kept writing after the
    // release.
    ASSERT_TRUE(wait_until([&] { return captured().size() > released_at + 4096; })); // the device went on
    const std::vector<float> played = close_and_capture();
    // Everything past the margin must be exact silence.
    EXPECT_TRUE(std::all_of(played.begin() + released_at, played.end(), [](float s) { return s == 0.0f; }));
}

TEST_F(AudioLayerTest, APausedSoundResumesAndAnEndedOneStartsAgain) {
    adr::OutputStreamPtr sound = open_sound(device_, shipped_sound("err.ogg"));
    ASSERT_TRUE(sound);
    sound->play();
    // A stop right after play pauses the sound. The next play resumes it, and a play after the end
    // starts it again.
    sound->stop();
    EXPECT_FALSE(sound->isPlaying());
    sound->play();
    ASSERT_TRUE(wait_until([&] { return !sound->isPlaying(); }));
    sound->play();
    EXPECT_TRUE(sound->isPlaying());
    ASSERT_TRUE(wait_until([&] { return !sound->isPlaying(); }));
}

TEST_F(AudioLayerTest, ASoundNeedsADeviceAndASource) {
    adr::SampleSourcePtr source = AdrOpenSampleSource(shipped_sound("done.ogg").c_str());
    ASSERT_TRUE(source);
    // A null device or a null source gives no sound.
    EXPECT_FALSE(adr::OutputStreamPtr(AdrOpenSound(nullptr, source.get(), true)));
    EXPECT_FALSE(adr::OutputStreamPtr(AdrOpenSound(device_.get(), nullptr, true)));
}

} // namespace
