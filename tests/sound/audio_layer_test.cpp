#include <sys/stat.h>

#include <algorithm>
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
    while (const int frames = source->read(1000, chunk.data())) samples.insert(samples.end(), chunk.begin(), chunk.begin() + 2 * frames);
    EXPECT_EQ(samples, decode_ogg(file));
    ASSERT_TRUE(source->reset());
    ASSERT_EQ(source->read(1000, chunk.data()), 1000);
    EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), samples.begin()));
}

// The format comes from the data, not the name, and only Ogg Vorbis is decoded.
TEST_F(AudioLayerTest, WhatIsNotOggVorbisOpensNoSource) {
    const std::string ogg = file_bytes(shipped_sound("done.ogg"));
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
        EXPECT_FALSE(adr::SampleSourcePtr(AdrOpenSampleSource(temp_path(c.name).c_str(), adr::FileFormat::ogg_vorbis)))
            << c.name;
    }
    std::ofstream(temp_path("sound.wav"), std::ios::binary) << ogg;
    EXPECT_TRUE(adr::SampleSourcePtr(AdrOpenSampleSource(temp_path("sound.wav").c_str())));

    ASSERT_EQ(mkfifo(temp_path("fifo.ogg").c_str(), 0600), 0);
    for (const std::string& path : {temp_path("missing.ogg"), temp_path("fifo.ogg"), folder_.string()})
        EXPECT_FALSE(adr::SampleSourcePtr(AdrOpenSampleSource(path.c_str()))) << path;
    EXPECT_FALSE(adr::SampleSourcePtr(AdrOpenSampleSource(nullptr)));
}

// A file that lost its last page plays what it has and ends.
TEST_F(AudioLayerTest, ACutFilePlaysWhatItHas) {
    const std::string ogg = file_bytes(shipped_sound("done.ogg"));
    std::ofstream(temp_path("cut.ogg"), std::ios::binary) << ogg.substr(0, ogg.rfind("OggS") + 10);
    adr::OutputStreamPtr sound = open_sound(device_, temp_path("cut.ogg"));
    ASSERT_TRUE(sound);
    const std::vector<float> played = play_through(std::move(sound));
    const std::vector<float> whole = decode_ogg(shipped_sound("done.ogg"));
    const long start = sound_start(played, whole, 1.0f);
    ASSERT_GE(start, 0);
    ASSERT_GT(played.size(), start + 10000u);
    EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + 10000, played.begin() + start));
}

TEST_F(AudioLayerTest, StreamedAndMemorySoundsPlayTheSameSamples) {
    for (const bool streaming : {true, false}) {
        if (!device_) device_ = AdrOpenDevice();
        adr::OutputStreamPtr sound = open_sound(device_, shipped_sound("err.ogg"), streaming);
        ASSERT_TRUE(sound);
        EXPECT_FALSE(sound->isPlaying());
        EXPECT_EQ(sound->getVolume(), 1.0f);
        EXPECT_TRUE(plays_once(play_through(std::move(sound)), decode_ogg(shipped_sound("err.ogg")), 1.0f)) << streaming;
    }
}

TEST_F(AudioLayerTest, VolumeIsClampedToZeroToOne) {
    adr::OutputStreamPtr sound = open_sound(device_, shipped_sound("err.ogg"));
    ASSERT_TRUE(sound);
    for (const auto& [set, got] : std::vector<std::pair<float, float>>{{2.0f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}}) {
        sound->setVolume(set);
        EXPECT_EQ(sound->getVolume(), got) << set;
    }
    EXPECT_TRUE(plays_once(play_through(std::move(sound)), decode_ogg(shipped_sound("err.ogg")), 0.25f));
}

// Two sounds at once add up sample for sample.
TEST_F(AudioLayerTest, OverlappingSoundsAreMixed) {
    adr::OutputStreamPtr done = open_sound(device_, shipped_sound("done.ogg"));
    adr::OutputStreamPtr err = open_sound(device_, shipped_sound("err.ogg"));
    ASSERT_TRUE(done && err);
    done->setVolume(0.5f);
    err->setVolume(0.25f);
    done->play();
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // err starts a few buffers later
    err->play();
    ASSERT_TRUE(wait_until([&] { return !done->isPlaying() && !err->isPlaying(); }));
    done = err = nullptr;
    std::vector<float> played = close_and_capture();

    const std::vector<float> done_samples = decode_ogg(shipped_sound("done.ogg"));
    const long done_start = sound_start(played, done_samples, 0.5f);
    ASSERT_GE(done_start, 0);
    for (size_t i = 0; i < done_samples.size() && done_start + i < played.size(); ++i)
        played[done_start + i] -= done_samples[i] * 0.5f;
    const std::vector<float> err_samples = decode_ogg(shipped_sound("err.ogg"));
    EXPECT_GT(sound_start(played, err_samples, 0.25f), done_start);
    EXPECT_TRUE(plays_once(played, err_samples, 0.25f));
}

// Nothing of a released sound is mixed after the buffer that was being filled when it went.
TEST_F(AudioLayerTest, ReleasingAPlayingSoundStopsIt) {
    adr::OutputStreamPtr sound = open_sound(device_, shipped_sound("done.ogg"));
    ASSERT_TRUE(sound);
    sound->play();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(sound->isPlaying());
    sound = nullptr;
    // The file may trail the device by its stdio buffer (1,024 samples) and one device buffer
    // may be in flight (2,048); allow twice that.
    const size_t released_at = std::filesystem::file_size(capture_) / sizeof(float) + 6144;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<float> played = close_and_capture();
    ASSERT_GE(sound_start(played, decode_ogg(shipped_sound("done.ogg")), 1.0f), 0);
    ASSERT_GT(played.size(), released_at); // the device went on
    EXPECT_TRUE(std::all_of(played.begin() + released_at, played.end(), [](float s) { return s == 0.0f; }));
}

TEST_F(AudioLayerTest, APausedSoundResumesAndAnEndedOneStartsAgain) {
    adr::OutputStreamPtr sound = open_sound(device_, shipped_sound("err.ogg"));
    ASSERT_TRUE(sound);
    sound->play();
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
    EXPECT_FALSE(adr::OutputStreamPtr(AdrOpenSound(nullptr, source.get(), true)));
    EXPECT_FALSE(adr::OutputStreamPtr(AdrOpenSound(device_.get(), nullptr, true)));
}

} // namespace
