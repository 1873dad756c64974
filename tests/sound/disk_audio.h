#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_folder.h"

// Sound tests play through SDL's "disk" audio driver, which writes every buffer the device
// plays into a file: the samples that would have reached the speakers, as 32-bit float stereo
// at 44.1 kHz. The driver is told to hurry (2 ms per 23 ms buffer) so the tests stay short.
class disk_audio_test : public ::testing::Test {
  protected:
    void SetUp() override;

    // Everything the device has played so far, as samples. Empty when no device was opened.
    std::vector<float> captured() const;
    bool capture_exists() const { return std::filesystem::exists(capture_); }
    std::string temp_path(const std::string& name) const { return (scratch_ / name).string(); }

    scratch_folder scratch_;
    std::filesystem::path capture_ = scratch_ / "device.raw";
};

// A file of ours shipped with the program: resources/sounds/<name> in the source tree.
std::string shipped_sound(const std::string& name);

// The file decoded with libvorbisfile, interleaved float samples; empty when it cannot be read.
std::vector<float> decode_ogg(const std::string& path);

// Waits until done() answers true, at most long enough that a hung sound fails the test
// instead of the run. False when it timed out.
bool wait_until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30));

// Whether captured holds expected scaled by factor exactly once, sample for sample, with
// silence everywhere else. A factor of 0 asks for silence throughout.
::testing::AssertionResult plays_once(const std::vector<float>& captured, const std::vector<float>& expected,
                                      float factor);

// Where in captured the samples of expected * factor begin (its first audible sample lined up
// with the capture's); -1 when captured stays silent.
long sound_start(const std::vector<float>& captured, const std::vector<float>& expected, float factor);
