#pragma once

#include <QByteArray>
#include <optional>
#include <string>

namespace varn32skin {

// The whole content of a skin's bitmap file, or nothing when the path names no regular file
// (a FIFO, a device or a folder is never read: the open does not block, and fstat decides) or
// the file is larger than limit bytes or cannot be read.
std::optional<QByteArray> read_bitmap_file(const std::u16string& path, qint64 limit);

// False for a Windows bitmap whose pixel rows, by its own header, run past the end of the data
// (a cut-off download would otherwise show as a black window). Other formats, and compressed
// bitmaps whose length the header does not give, pass.
bool bitmap_data_complete(const QByteArray& data);

} // namespace varn32skin
