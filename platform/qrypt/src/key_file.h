#pragma once

#include <string>

class SafeBuffer;

namespace varn32qrypt::detail {

// Loads the user's key from path into key (key_size bytes), creating the key file first when
// there is none. False when the key file is unusable: not a regular file, not exactly key_size
// bytes, not owned by the current user, or open to group or others.
bool load_or_create_key(const std::string& path, SafeBuffer& key);

} // namespace varn32qrypt::detail
