// The layer's three entry points.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "adr/adr.h"
#include "memory_source.h"
#include "sdl_device.h"
#include "sdl_stream.h"
#include "vorbis_source.h"

namespace {

// A sound decoded into memory is held to 64 MiB of samples (about three minutes of stereo).
constexpr long max_memory_samples = 16L * 1024 * 1024;

// Opens a regular file for reading. Not blocking on open keeps a FIFO or a device node from
// hanging the caller; such files are refused.
std::FILE* open_regular_file(const char* filename) {
    const int fd = ::open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

bool starts_like_ogg(std::FILE* file) {
    char magic[4] = {};
    const bool ogg =
        std::fread(magic, 1, sizeof magic, file) == sizeof magic && std::memcmp(magic, "OggS", 4) == 0;
    return std::fseek(file, 0, SEEK_SET) == 0 && ogg;
}

} // namespace

adr::AudioDevice* AdrOpenDevice(const char* name, const char* /*parameters*/) {
    if (name && *name) return nullptr; // only the default device is known
    return adr::SdlDevice::open();
}

adr::SampleSource* AdrOpenSampleSource(const char* filename, adr::FileFormat format) {
    if (!filename) return nullptr;
    std::FILE* file = open_regular_file(filename);
    if (!file) return nullptr;
    if (format == adr::FileFormat::autodetect && !starts_like_ogg(file)) {
        std::fclose(file);
        return nullptr;
    }
    return adr::open_vorbis_source(file);
}

adr::OutputStream* AdrOpenSound(adr::AudioDevice* device, adr::SampleSource* source, bool streaming) {
    auto* sdl_device = dynamic_cast<adr::SdlDevice*>(device);
    if (!sdl_device || !source) return nullptr;
    adr::SampleSourcePtr hold(source); // a fresh source the call fails on is not left behind
    if (!streaming) {
        adr::SampleSourcePtr decoded(adr::decode_into_memory(*source, max_memory_samples));
        if (!decoded) return nullptr;
        return adr::SdlStream::open(*sdl_device, *decoded);
    }
    return adr::SdlStream::open(*sdl_device, *source);
}
