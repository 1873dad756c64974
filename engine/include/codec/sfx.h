#pragma once

// Self-extracting programs: the Windows extractor stub "win32.sfx" followed by one ".drp" file.
//
//   offset   size                   content
//   0        52,224 (0xCC00)        the stub, cut to 52,224 bytes or extended with zero bytes
//   52,224   the encrypted file's   the ".drp" file byte for byte
//
// Nothing else is added: the payload is everything from offset 52,224 to the end, and its own
// header and sealed block identify and check it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/format.h"

namespace codec {

inline constexpr uint32_t sfx_stub_area = 52224;

// The questions and boxes SFX creation shows; the desktop program puts up message boxes, the
// command-line program answers from its options and prints.
class sfx_prompts {
public:
    enum box_kind { box_error, box_information };

    virtual ~sfx_prompts() = default;
    // A warning question with Yes and No; true for Yes.
    virtual bool ask_yes_no(const std::u16string& caption, const std::u16string& text) = 0;
    // A message box with an OK button.
    virtual void show_message(box_kind kind, const std::u16string& caption, const std::u16string& text) = 0;
};

// Where a failure's reason goes instead of a message box: at most capacity - 1 units are kept,
// as in a wide buffer of capacity characters with its terminator.
struct sfx_message_buffer {
    std::u16string* text = nullptr;
    std::size_t capacity = 0;
};

// The encrypted file's path with its extension replaced by ".exe": the text from the last dot
// of the file name on is replaced, a name without a dot gets ".exe" appended.
std::u16string sfx_output_path(std::u16string_view encrypted_file);

// Builds the program for encrypted_file from stub, beside the encrypted file.
//   erase_flag   null: a silent call (no erase, no success box); otherwise the encrypted file is
//                deleted afterwards when *erase_flag is set, and a success box follows
//   message      receives the reason of a refused or failed creation instead of a box (the
//                stub, output and encrypted file that cannot be opened are always boxes)
//   output_path  receives the created program's path on success
// True when the program was created. The program is written under a temporary name and takes
// its name only when complete, so a failure leaves no partial program and an existing one is
// replaced only by a complete one.
bool create_sfx(sfx_prompts& owner, const std::u16string& encrypted_file, const std::u16string& stub,
                const bool* erase_flag, sfx_message_buffer message = {}, std::u16string* output_path = nullptr);

// The header of the encrypted file a self-extracting program carries at sfx_stub_area. Throws
// err_exception: error 2 when the program cannot be opened, 11 when it ends before a whole
// header, and the header's own errors (not a ".drp" file, unknown version).
format::header_info read_sfx_payload_header(const std::u16string& program);

} // namespace codec
