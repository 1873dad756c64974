// The server's exported entry points.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "shquenderlock/actions.h"
#include "shquenderlock/context_menu.h"
#include "shquenderlock/exports.h"

namespace shellext {
// Raised by each handler constructor and lowered by each destructor.
extern std::atomic<int> live_objects;
}

namespace {

// Prints each collected problem to stderr and fails when any step failed.
hresult report(const shellext::action_result& result)
{
    for (const std::string& problem : result.problems)
        std::fprintf(stderr, "shquenderlock: %s\n", problem.c_str());
    return result.ok ? S_OK_ : E_FAIL_;
}

} // namespace

extern "C" {

hresult DllCanUnloadNow()
{
    return shellext::live_objects.load() == 0 ? S_OK_ : S_FALSE_;
}

// *object is cleared first, so a failed call never leaves a stale pointer; on success the caller
// owns the new handler.
hresult DllGetClassObject(const char* clsid, void** object)
{
    if (!object)
        return E_INVALIDARG_;
    *object = nullptr;
    if (!clsid || std::strcmp(clsid, quenderlock_shellext_clsid) != 0)
        return CLASS_E_CLASSNOTAVAILABLE_;
    *object = new CQuenderlockShellExt;
    return S_OK_;
}

hresult DllRegisterServer()
{
    shellext::action_places places;
    const std::string launcher = shellext::launcher_beside_server();
    // Registration needs both places and the launcher found next to this library.
    if (!shellext::current_action_places(places) || launcher.empty())
        return E_FAIL_;
    return report(shellext::install_actions(places, launcher));
}

hresult DllUnregisterServer()
{
    shellext::action_places places;
    if (!shellext::current_action_places(places))
        return E_FAIL_;
    return report(shellext::remove_actions(places));
}

} // extern "C"
