#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "program/session_end_kind.h"
#include "varn32cipher/safe_buffer.h"

namespace quenderlock {

// One folder of the encrypt-on-exit list, with the password and options it is encrypted with.
struct _auto_folder_item {
    std::u16string path;
    SafeBuffer password; // password_buffer_bytes of zero-terminated wide text
    std::u16string hint; // at most 64 characters
    int32_t algorithm = 0;
    bool recurse = true;
    bool obfuscate = true;
    bool overwrite = false;
    bool run_on_exit = true;
    bool run_on_logoff = true;
    bool run_on_shutdown = true;

    static constexpr uint32_t password_buffer_bytes = 4096;

    // The password text, up to its terminator.
    std::u16string_view password_text() const;
    // Replaces the password; text beyond the buffer's room is cut.
    void set_password_text(std::u16string_view text);
    // Whether the folder runs when the program quits, the user logs off or the system shuts down.
    bool runs_on(session_end_kind end) const;
};

} // namespace quenderlock

using auto_folder_list = std::vector<std::shared_ptr<quenderlock::_auto_folder_item>>;

// A new entry for folder with the defaults and an empty password buffer in the given SafeBuffers
// mode; null when no secure memory can be had.
std::shared_ptr<quenderlock::_auto_folder_item> new_auto_folder_item(std::u16string folder, int safebuffers_type);
