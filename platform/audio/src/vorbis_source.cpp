#include "vorbis_source.h"

#include <sys/types.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace adr {
namespace {

// The highest channel count the device's converter takes (7.1).
constexpr int max_channels = 8;

size_t read_file(void* buffer, size_t size, size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}
int seek_file(void* file, ogg_int64_t offset, int whence) {
    return fseeko(static_cast<std::FILE*>(file), static_cast<off_t>(offset), whence);
}
int close_file(void* file) {
    return std::fclose(static_cast<std::FILE*>(file));
}
long tell_file(void* file) {
    return static_cast<long>(ftello(static_cast<std::FILE*>(file)));
}

class VorbisSource final : public SampleSource {
  public:
    ~VorbisSource() override {
        if (open_) ov_clear(&file_); // closes the file
    }

    // The decoder keeps pointers into file_, so it is opened in place.
    bool open(std::FILE* file) {
        const ov_callbacks callbacks{read_file, seek_file, close_file, tell_file};
        if (ov_open_callbacks(file, &file_, nullptr, 0, callbacks) != 0) {
            std::fclose(file); // a failed open leaves the file to us
            return false;
        }
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        if (!info || info->channels < 1 || info->channels > max_channels || info->rate <= 0) return false;
        channels_ = info->channels;
        rate_ = static_cast<int>(info->rate);
        return true;
    }

    int channelCount() const override { return channels_; }
    int sampleRate() const override { return rate_; }

    int read(int frame_count, float* buffer) override {
        int done = 0;
        while (done < frame_count && !ended_) {
            float** pcm = nullptr;
            int link = 0;
            const long frames = ov_read_float(&file_, &pcm, frame_count - done, &link);
            if (frames == OV_HOLE) continue; // a gap in the data: decoding goes on after it
            if (frames <= 0 || !same_format(link)) {
                ended_ = true;
                break;
            }
            for (long f = 0; f < frames; ++f)
                for (int c = 0; c < channels_; ++c)
                    buffer[(done + f) * channels_ + c] = pcm[c][f];
            done += static_cast<int>(frames);
        }
        return done;
    }

    bool reset() override {
        if (!ov_seekable(&file_) || ov_pcm_seek(&file_, 0) != 0) return false;
        ended_ = false;
        return true;
    }

  private:
    // A chained file may change format from one link to the next; we play only the links that
    // keep the first one's format.
    bool same_format(int link) {
        const vorbis_info* info = ov_info(&file_, link);
        return info && info->channels == channels_ && info->rate == rate_;
    }

    OggVorbis_File file_{};
    bool open_ = false;
    int channels_ = 0;
    int rate_ = 0;
    bool ended_ = false;
};

} // namespace

SampleSource* open_vorbis_source(std::FILE* file) {
    auto* source = new VorbisSource;
    if (!source->open(file)) {
        delete source;
        return nullptr;
    }
    return source;
}

} // namespace adr
