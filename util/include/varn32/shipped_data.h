#pragma once

#include <string>

#include "varn32/export.h"

// Where the data shipped with the programs (win32.sfx, sounds, skins, help) is: beside the
// executable in a build tree, or in ../share/quenderlock/ of an installed tree (bin/, lib/,
// share/). program_folder ends with '/'; so does the result. The program folder is the answer
// when it holds the data itself, or when there is no installed data folder either.
VARN32_API std::u16string shipped_data_folder(const std::u16string& program_folder);
