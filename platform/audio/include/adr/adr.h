#pragma once

#include <atomic>
#include <utility>

// A small audio library in the shape of audiere: open the default device, open a sample source
// from a file, open a sound on the device that streams from the source, then set its volume,
// play it and ask whether it still plays. Ogg Vorbis files are decoded with libvorbisfile; the
// device is SDL2 audio, which mixes every sound that plays at the same time.
//
// Every object is reference-counted. The Adr* functions return a new object that nobody holds
// yet (or null when they fail); put it in a RefPtr at once, and the last RefPtr to let go of it
// frees it. A sound keeps its device and its source alive; releasing a sound that still plays
// stops it.

namespace adr {

class RefCounted {
  public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void ref() noexcept { count_.fetch_add(1, std::memory_order_relaxed); }
    void unref() noexcept {
        if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

  protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;

  private:
    std::atomic<int> count_{0};
};

template <typename T> class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* object) : object_(object) { // NOLINT: taking a fresh object is the point
        if (object_) object_->ref();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~RefPtr() {
        if (object_) object_->unref();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    T* object_ = nullptr;
};

// The device plays 32-bit float samples, interleaved stereo, at 44,100 frames a second; sounds
// in other formats are converted as they play.
inline constexpr int device_rate = 44100;
inline constexpr int device_channels = 2;

enum class FileFormat {
    autodetect, // told from the file's first bytes
    ogg_vorbis,
};

// Decoded audio: interleaved 32-bit float samples in [-1, 1].
class SampleSource : public RefCounted {
  public:
    virtual int channelCount() const = 0;
    virtual int sampleRate() const = 0;
    // Reads up to frame_count frames (channelCount() samples each) into buffer; the number of
    // frames read, 0 at the end of the data or on a read error.
    virtual int read(int frame_count, float* buffer) = 0;
    // Back to the first frame; false when the source cannot seek.
    virtual bool reset() = 0;
};

// A sound on a device.
class OutputStream : public RefCounted {
  public:
    // Starts or resumes playing; a sound that has played to its end starts again.
    virtual void play() = 0;
    // Pauses; play() resumes where it stopped.
    virtual void stop() = 0;
    // True from play() until the sound has reached the device to its last sample, or stop().
    virtual bool isPlaying() = 0;
    // Back to the beginning of the source.
    virtual void reset() = 0;
    // Gain applied to every sample, 0.0 (silent) to 1.0 (as decoded); outside values are clamped.
    virtual void setVolume(float volume) = 0;
    virtual float getVolume() = 0;
};

class AudioDevice : public RefCounted {
  public:
    // The audio driver the device plays through (such as "pulseaudio", "alsa" or "disk").
    virtual const char* getName() = 0;
};

using AudioDevicePtr = RefPtr<AudioDevice>;
using SampleSourcePtr = RefPtr<SampleSource>;
using OutputStreamPtr = RefPtr<OutputStream>;

} // namespace adr

// Opens the default output device. name and parameters are there for the shape of the call:
// only the default device (null or empty name) is known. Null when no device could be opened.
adr::AudioDevice* AdrOpenDevice(const char* name = nullptr, const char* parameters = nullptr);

// Opens a file (UTF-8 name) for decoding. With autodetect the format is told from the data, not
// the name. Null when the file cannot be opened or is not in a format we decode.
adr::SampleSource* AdrOpenSampleSource(const char* filename,
                                       adr::FileFormat format = adr::FileFormat::autodetect);

// Opens a sound that plays source on device, stopped, at full volume. Streaming decodes as the
// sound plays; otherwise the whole source is decoded into memory first. Null when either is
// null, or the source's format cannot be played; a source that nobody holds is then freed.
adr::OutputStream* AdrOpenSound(adr::AudioDevice* device, adr::SampleSource* source, bool streaming);
