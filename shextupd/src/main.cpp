// varn32shextupd MODE KEY CLSID SERVER UNINSTALL-ENTRY MESSAGES
// Switches the file-manager extension on ("-i": the second character of MODE is 'i') or off:
// records the key that attaches the handler, loads the server and calls its registration or
// unregistration export. Exit code 1 when the export succeeded, 0 when it failed (or the key
// could not be created), -1 (255) when the tool could not run the server at all. Error texts go
// to standard error, and only when MESSAGES begins with 'y'.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "key_store.h"

namespace {

using entry_point = int32_t (*)();

bool messages_wanted = false;

__attribute__((format(printf, 1, 2))) void message(const char* format, ...)
{
    if (!messages_wanted)
        return;
    char text[8192];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "ERROR: %s\n", text);
}

// The folder of the tool's own program file, with its final '/'.
std::string own_folder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "./";
    const std::string file(path, std::size_t(n));
    return file.substr(0, file.rfind('/') + 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 7)
        return -1;
    messages_wanted = argv[6][0] == 'y';
    const bool install = argv[1][0] != '\0' && argv[1][1] == 'i';
    const std::string attach_key = argv[2];
    const std::string attach_value = argv[3];

    // The installation records where it put the program; without a record the server is the
    // one beside this tool.
    std::string folder;
    const std::string uninstall_key = std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + argv[5];
    if (auto location = key_store::query_value(key_store::local_machine, uninstall_key, "InstallLocation");
        location && !location->empty() && location->size() < 260)
        folder = *location;
    else
        folder = own_folder();
    if (folder.back() != '/')
        folder += '/';
    const std::string server = folder + argv[4];

    if (install && !key_store::set_value(key_store::classes_root, attach_key, "", attach_value)) {
        message("Unable to create registry key");
        return 0;
    }

    void* library = dlopen(server.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const long error = errno;
        message("Unable to load %s (#%ld)", server.c_str(), error);
        if (messages_wanted)
            std::fprintf(stderr, "%s\n", dlerror());
        return -1;
    }
    auto do_register = reinterpret_cast<entry_point>(dlsym(library, "DllRegisterServer"));
    auto do_unregister = reinterpret_cast<entry_point>(dlsym(library, "DllUnregisterServer"));
    if (!do_register || !do_unregister) {
        dlclose(library);
        message("Unable to locate proc addresses");
        return -1;
    }
    const int32_t result = install ? do_register() : do_unregister();
    dlclose(library);

    if (!install)
        key_store::delete_key(key_store::classes_root, attach_key);
    return result >= 0 ? 1 : 0;
}
