#pragma once

#include "arguments.h"

namespace cli {

// quenderlock-cli --sfx [--stub PATH] [--overwrite] FILE.drp...
// Makes FILE.exe beside each encrypted file with the engine's SFX creation, called silently (no
// erase, no success box): an existing program is replaced only with --overwrite, and every
// message becomes the file's result line. Returns the exit status (0 all made, 1 any failed).
int create_sfx_programs(const arguments& args);

} // namespace cli
