// The extractor of a self-extracting program; the launcher at the program's front unpacks it
// and starts it as "extractor /sfx <program> [arguments of the program]".
//
//   program.exe           asks for the password in a small window
//   program.exe /stdin    no window: the password is one line on standard input, the result
//                         one line on standard output; exit code 0 decrypted, 1 not
//
// Either way the encrypted file behind the stub area is decrypted into the program's folder
// under the name stored in it. Without "/sfx" the extractor reads its own file.
#include <windows.h>

#include <cstdlib>

#include "console_mode.h"
#include "payload.h"
#include "varn32cipher/varn32cipher.h"
#include "window_mode.h"

namespace {

bool console_switch() {
    for (int i = 1; i < __argc; ++i)
        if (lstrcmpiW(__wargv[i], L"/stdin") == 0) return true;
    return false;
}

// The program named after "/sfx", or empty.
std::u16string program_argument() {
    for (int i = 1; i + 1 < __argc; ++i)
        if (lstrcmpiW(__wargv[i], L"/sfx") == 0) return reinterpret_cast<const char16_t*>(__wargv[i + 1]);
    return {};
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    stub::payload p;
    std::u16string error;
    bool ready = varn32cipher::initialize();
    if (!ready) error = u"Not enough secure memory for the ciphers";
    else ready = stub::open_payload(p, program_argument(), error);
    const int code = console_switch() ? stub::run_console(ready ? &p : nullptr, error)
                                      : stub::run_window(ready ? &p : nullptr, error);
    ExitProcess(static_cast<UINT>(code));
}
