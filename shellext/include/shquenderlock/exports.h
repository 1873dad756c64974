#pragma once

// The server's entry points, by name as the registration tool looks them up. Result codes keep
// their COM values, so a negative code is a failure.

#include <cstdint>

#if defined(SHQUENDERLOCK_BUILD)
#define SHQUENDERLOCK_API __attribute__((visibility("default")))
#else
#define SHQUENDERLOCK_API
#endif

using hresult = int32_t;

inline constexpr hresult S_OK_ = 0;
inline constexpr hresult S_FALSE_ = 1;
inline constexpr hresult E_FAIL_ = static_cast<hresult>(0x80004005u);
inline constexpr hresult E_INVALIDARG_ = static_cast<hresult>(0x80070057u);
inline constexpr hresult CLASS_E_CLASSNOTAVAILABLE_ = static_cast<hresult>(0x80040111u);

// The handler's class identifier; the file-manager actions carry it so that the program can tell
// they are its own.
inline constexpr const char* quenderlock_shellext_clsid = "{40C17334-BAB2-4682-9C86-AA4857FF4B17}";

extern "C" {
// S_OK when no handler object is alive, else S_FALSE.
SHQUENDERLOCK_API hresult DllCanUnloadNow();
// A new handler object (a CQuenderlockShellExt, released with delete) for the class identifier;
// CLASS_E_CLASSNOTAVAILABLE for any other.
SHQUENDERLOCK_API hresult DllGetClassObject(const char* clsid, void** object);
// Writes the current user's file-manager actions for ".drp" files.
SHQUENDERLOCK_API hresult DllRegisterServer();
// Removes exactly the actions DllRegisterServer wrote.
SHQUENDERLOCK_API hresult DllUnregisterServer();
}
