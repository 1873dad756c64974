/*
 * Opens an existing file for reading and records its identity in original; false if the open or
 * the query fails.
 */
#include "codec/originals.h"

#include "codec/file_stream.h"

namespace codec {

bool identify_original(const std::u16string& path, original_file& original) {
    FileStream file;
    return file.Open(path, false, FileStream::read_access, FileStream::open_existing, 0, 0) && file.Identity(original);
}

} // namespace codec
