/*
 * Copies every option from other into this object, field by field. The password is not assigned:
 * it is released, then refilled by allocating a buffer of the other's size and type and copying
 * its bytes into it.
 */
#include "program/program_options.h"

#include <cstring>

void quenderlock::_program_options::copy_from(const quenderlock::_program_options& other) {
    // Copying onto itself returns early; otherwise the Release below would free the very password
    // that is about to be copied.
    if (this == &other) return;
    window_left = other.window_left;
    window_top = other.window_top;
    window_width = other.window_width;
    window_height = other.window_height;
    password.Release();
    // When the other password is null or empty, or the allocation fails, this password stays
    // released rather than keeping its old value.
    if (other.password.data() && other.password.size() &&
        password.Allocate(other.password.size(), other.password.type()))
        std::memcpy(password.data(), other.password.data(), other.password.size());
    password_hint = other.password_hint;
    output_folder = other.output_folder;
    obfuscate_names = other.obfuscate_names;
    erase_originals = other.erase_originals;
    overwrite_existing = other.overwrite_existing;
    clear_password = other.clear_password;
    pagefile_cleared = other.pagefile_cleared;
    quick_restore_enabled = other.quick_restore_enabled;
    start_at_logon = other.start_at_logon;
    always_on_top = other.always_on_top;
    auto_minimize_systray = other.auto_minimize_systray;
    auto_restore_systray = other.auto_restore_systray;
    sounds_enabled = other.sounds_enabled;
    audio_disabled = other.audio_disabled;
    sound_volume = other.sound_volume;
    use_scourmill = other.use_scourmill;
    algorithm = other.algorithm;
    skin_name = other.skin_name;
    is_admin = other.is_admin;
    safebuffers_type = other.safebuffers_type;
    quick_restore_alt = other.quick_restore_alt;
    quick_restore_ctrl = other.quick_restore_ctrl;
    quick_restore_shift = other.quick_restore_shift;
    quick_restore_key = other.quick_restore_key;
    recurse = other.recurse;
    filter = other.filter;
    strong_format = other.strong_format;
}
