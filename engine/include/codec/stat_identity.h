#pragma once

#include <sys/stat.h>

#include "codec/originals.h"

// A file's identity as stat describes it: what the program records of a file it read, and what
// every erase (the engine's and the companion's) compares before removing a file.
namespace codec {

file_identity identity_from_stat(const struct stat& st);
// Whether st is still the file identity records.
bool same_identity(const struct stat& st, const file_identity& identity);

} // namespace codec
