#pragma once

// The transform table: two rows, each a buffer transform and a stream transform.
//   row 0, legacy:  AES-256 decryption with the engine's own schedule (version-512 files); the
//                   direction is ignored
//   row 1, library: the cipher library's codec with the selected algorithm and key
// The engine calls the operations of the current row through two engine-wide slots. One thread
// at a time runs the engine, as with the cipher library itself.

#include <cstdint>

namespace codec {

class FileStream;

enum transform_row : int { row_legacy = 0, row_library = 1 };

void select_transform_row(int row);
int selected_transform_row();

// The current buffer transform on whole blocks of data[0, length).
int current_buffer_transform(uint8_t* data, uint32_t length, int direction);
// The current stream transform over the stream's whole buffer capacity.
void current_stream_transform(FileStream& stream, int direction);

// Loads the 32 key bytes into the legacy AES decryption schedule (held in secure memory).
bool load_legacy_key(const uint8_t* key);
// Wipes and releases the legacy schedule.
void clear_legacy_key();

} // namespace codec
