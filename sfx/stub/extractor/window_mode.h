#pragma once

#include "payload.h"

namespace stub {

// The password window: asks for the password (masked), decrypts on a worker thread while it
// shows the progress, asks before replacing an existing file, lets the user try again after a
// wrong password, and reports the result in a message box. Returns the exit code.
int run_window(const payload* p, const std::u16string& open_error);

} // namespace stub
