#pragma once

#include <cstdint>
#include <string>

#include "varn32cipher/safe_buffer.h"

namespace quenderlock {

// The program's options: what the settings file keeps, plus the window rectangle and the job's
// password, hint, output folder, recurse flag and filter. The global state holds two, the current
// options and the batch job's own copy.
class _program_options {
public:
    _program_options() = default;
    virtual ~_program_options() = default;
    _program_options(const _program_options&) = delete;
    _program_options& operator=(const _program_options&) = delete;

    // Makes this record a copy of other, the password included (into this record's own secure
    // buffer, of the same size and memory kind). Used to put the options aside while the
    // encrypt-folders run changes them, and to restore them afterwards.
    void copy_from(const _program_options& other);

    int32_t window_left = 200;
    int32_t window_top = 200;
    int32_t window_width = 130;
    int32_t window_height = 130;
    SafeBuffer password;       // wide text; allocated at start-up, not stored
    std::u16string password_hint;
    std::u16string output_folder; // empty: beside the input
    bool obfuscate_names = true;
    bool erase_originals = true;
    bool overwrite_existing = false;
    bool clear_password = true;
    bool pagefile_cleared = false; // read from the system, not stored
    bool quick_restore_enabled = false;
    bool start_at_logon = false; // read from the system, not stored
    bool always_on_top = true;
    bool auto_minimize_systray = false;
    bool auto_restore_systray = false;
    bool sounds_enabled = true;
    bool audio_disabled = false; // stored inverted as "InitAudio"
    float sound_volume = 0.0f;   // 0 to 100
    bool use_scourmill = true;
    int32_t algorithm = 0;
    std::u16string skin_name = u"freelancer";
    bool is_admin = false; // detected at start-up, not stored
    int32_t safebuffers_type = 0; // memory kind for secure buffers, 0 = automatic
    bool quick_restore_alt = false;
    bool quick_restore_ctrl = false;
    bool quick_restore_shift = false;
    std::u16string quick_restore_key;
    bool recurse = true;
    int32_t filter = 0; // 0 all files, 1 encrypted only, 2 non-encrypted only
    bool strong_format = false; // encrypt into the authenticated format (version 4096)
};

} // namespace quenderlock
