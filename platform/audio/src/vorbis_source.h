#pragma once

#include <cstdio>

#include "adr/adr.h"

namespace adr {

// An Ogg Vorbis file decoded with libvorbisfile. Takes the open file and closes it; null (and
// the file closed) when the data is not Ogg Vorbis or has more channels than we mix.
SampleSource* open_vorbis_source(std::FILE* file);

} // namespace adr
