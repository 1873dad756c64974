#pragma once

#include "payload.h"

namespace stub {

// "/stdin": no window. Reads the password as one line from standard input, prints one line
// ("Decrypted <name>" or the error text) and returns the exit code: 0 decrypted, 1 not.
// An existing file is never replaced.
int run_console(const payload* p, const std::u16string& open_error);

} // namespace stub
