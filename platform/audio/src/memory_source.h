#pragma once

#include "adr/adr.h"

namespace adr {

// The whole of source decoded into memory, for sounds that are not streamed. Null when the
// source holds more than max_samples samples (a sound that long belongs in a stream).
SampleSource* decode_into_memory(SampleSource& source, long max_samples);

} // namespace adr
