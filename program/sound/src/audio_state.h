#pragma once

#include "adr/adr.h"

// The device the program opened at start-up, or null; playing threads hold their own reference.
adr::AudioDevicePtr current_audio_device();
