/*
 * Keeps an encrypt-on-exit folder's password as zero-terminated UTF-16 inside its secure buffer,
 * read and written in place, and picks the item's run flag for each way the session ends.
 */
#include "program/auto_folder_item.h"

#include <algorithm>
#include <cstring>

// Stops at the first zero unit or at the buffer's end, so a buffer with no terminator still gives
// a bounded view; a buffer with no memory gives an empty view.
std::u16string_view quenderlock::_auto_folder_item::password_text() const {
    if (!password.data()) return {};
    const auto* text = reinterpret_cast<const char16_t*>(password.data());
    const size_t room = password.size() / sizeof(char16_t);
    return {text, static_cast<size_t>(std::find(text, text + room, u'\0') - text)};
}

void quenderlock::_auto_folder_item::set_password_text(std::u16string_view text) {
    if (!password.data() || password.size() < sizeof(char16_t)) return;
    password.Zero();
    // One unit is held back so the text always ends in zero: an 8-byte buffer has 4 units and
    // takes at most 3 characters, and longer text is cut.
    const size_t room = password.size() / sizeof(char16_t) - 1;
    std::memcpy(password.data(), text.data(), std::min(text.size(), room) * sizeof(char16_t));
}

bool quenderlock::_auto_folder_item::runs_on(session_end_kind end) const {
    switch (end) {
    case session_end_kind::quit: return run_on_exit;
    case session_end_kind::log_off: return run_on_logoff;
    case session_end_kind::shut_down: return run_on_shutdown;
    }
    return false;
}

std::shared_ptr<quenderlock::_auto_folder_item> new_auto_folder_item(std::u16string folder, int safebuffers_type) {
    auto item = std::make_shared<quenderlock::_auto_folder_item>();
    item->path = std::move(folder);
    // Null when no secure memory could be had.
    if (!item->password.Allocate(quenderlock::_auto_folder_item::password_buffer_bytes, safebuffers_type)) return nullptr;
    item->password.Zero();
    return item;
}
