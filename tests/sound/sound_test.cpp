#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "disk_audio.h"
#include "program/sound.h"
#include "varn32/strings.h"

namespace {

// Each test opens the device itself and lets go of it at the end, so the next one starts with
// no device and its own capture file.
class SoundTest : public disk_audio_test {
  protected:
    void TearDown() override {
        EXPECT_TRUE(wait_for_sounds());
        close_audio_device();
    }

    static bool wait_for_sounds() {
        return wait_until([] { return sounds_playing() == 0; });
    }

    // What the device played, once every sound has ended and the device is closed.
    std::vector<float> played() {
        EXPECT_TRUE(wait_for_sounds());
        close_audio_device();
        return captured();
    }

    static std::vector<float> decoded(const std::string& name) {
        return decode_ogg(wstr_to_mbstr2(sounds_folder()) + name);
    }

    static sound_options enabled(float volume = 100.0f) { return {true, false, volume}; }
};

TEST_F(SoundTest, TheShippedSoundsSitBesideTheProgram) {
    for (const char* name : {"done.ogg", "err.ogg"}) {
        const std::vector<float> samples = decoded(name);
        EXPECT_GT(samples.size(), 44100u / 4 * 2) << name;     // at least a quarter of a second
        EXPECT_LT(samples.size(), 44100u * 3 / 2 * 2) << name; // and short: under 1.5 s
    }
}

TEST_F(SoundTest, ASoundReachesTheDevice) {
    ASSERT_TRUE(start_audio(enabled()));
    EXPECT_TRUE(audio_device_open());
    EXPECT_TRUE(play_sound(enabled(), u"done.ogg"));
    EXPECT_TRUE(plays_once(played(), decoded("done.ogg"), 1.0f));
}

struct volume_case {
    float percent;
    float factor;
};

class SoundVolumeTest : public SoundTest, public ::testing::WithParamInterface<volume_case> {};

std::string volume_case_name(const ::testing::TestParamInfo<volume_case>& param) {
    const float percent = param.param.percent;
    if (std::isnan(percent)) return "NotANumber";
    return (percent < 0 ? "Minus" : "") + std::to_string(static_cast<int>(std::fabs(percent)));
}

// The captured samples are the decoded file's times the factor, exactly: volume is a gain on
// the samples, clamped to 0..100 percent.
TEST_P(SoundVolumeTest, PlaysTheFileScaledByTheClampedVolume) {
    const volume_case c = GetParam();
    ASSERT_TRUE(start_audio(enabled(c.percent)));
    EXPECT_EQ(sound_volume_factor(), c.factor);
    EXPECT_TRUE(play_sound(enabled(c.percent), u"done.ogg"));
    EXPECT_TRUE(plays_once(played(), decoded("done.ogg"), c.factor));
}

INSTANTIATE_TEST_SUITE_P(Volumes, SoundVolumeTest,
                         ::testing::Values(volume_case{150.0f, 1.0f}, volume_case{100.0f, 1.0f},
                                           volume_case{50.0f, 0.5f}, volume_case{0.0f, 0.0f},
                                           volume_case{-5.0f, 0.0f},
                                           volume_case{std::numeric_limits<float>::quiet_NaN(), 0.0f}),
                         volume_case_name);

TEST_F(SoundTest, SoundsOffStartNoThread) {
    ASSERT_TRUE(start_audio(enabled()));
    const sound_options off{false, false, 100.0f};
    EXPECT_FALSE(play_sound(off, u"done.ogg"));
    EXPECT_FALSE(play_end_of_job_sound(off, true));
    EXPECT_EQ(sounds_playing(), 0);
    EXPECT_TRUE(plays_once(played(), decoded("done.ogg"), 0.0f));
}

// "InitAudio" false: no device is opened, and a sound asked for anyway is never heard.
TEST_F(SoundTest, AudioDisabledOpensNoDevice) {
    const sound_options disabled{true, true, 100.0f};
    EXPECT_FALSE(start_audio(disabled));
    EXPECT_FALSE(audio_device_open());
    play_sound(disabled, u"done.ogg");
    EXPECT_TRUE(wait_for_sounds());
    EXPECT_FALSE(capture_exists());
}

TEST_F(SoundTest, TheDeviceOpensOnce) {
    EXPECT_TRUE(open_audio_device());
    EXPECT_FALSE(open_audio_device());
    EXPECT_TRUE(audio_device_open());
    close_audio_device();
    EXPECT_FALSE(audio_device_open());
}

TEST_F(SoundTest, AMissingFileIsSilent) {
    ASSERT_TRUE(start_audio(enabled()));
    EXPECT_TRUE(play_sound(enabled(), u"missing.ogg"));
    EXPECT_TRUE(play_sound(enabled(), u"")); // the folder itself
    EXPECT_TRUE(plays_once(played(), decoded("done.ogg"), 0.0f));
}

// Two sounds started back to back: each thread plays the file it was started with, whichever
// thread gets going first. Were the path shared, both would play the later file.
TEST_F(SoundTest, EachThreadKeepsItsOwnPath) {
    const std::vector<std::pair<const char16_t*, const char16_t*>> orders{{u"done.ogg", u"missing.ogg"},
                                                                          {u"missing.ogg", u"done.ogg"}};
    for (const auto& [first, second] : orders) {
        ASSERT_TRUE(start_audio(enabled()));
        EXPECT_TRUE(play_sound(enabled(), first));
        EXPECT_TRUE(play_sound(enabled(), second));
        EXPECT_TRUE(plays_once(played(), decoded("done.ogg"), 1.0f)) << wstr_to_mbstr2(first) << " first";
    }
}

TEST_F(SoundTest, AJobWithErrorsEndsWithErrOgg) {
    EXPECT_EQ(end_of_job_sound(true), u"err.ogg");
    EXPECT_EQ(end_of_job_sound(false), u"done.ogg");
    for (const bool had_errors : {true, false}) {
        ASSERT_TRUE(start_audio(enabled()));
        EXPECT_TRUE(play_end_of_job_sound(enabled(), had_errors));
        EXPECT_TRUE(plays_once(played(), decoded(had_errors ? "err.ogg" : "done.ogg"), 1.0f)) << had_errors;
    }
}

} // namespace
