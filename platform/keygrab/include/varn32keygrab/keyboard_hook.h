#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The system-wide keyboard hook of this desktop. A hook procedure receives keyboard messages
// shaped as the program expects them:
//   code    0 (a key event; negative codes are passed on untouched)
//   wparam  the key's X keycode
//   lparam  bits 0-15 repeat count (1), bits 16-23 the X keycode ("scan code"), bit 29 Alt
//           held, bit 30 the key was down before, bit 31 the key is being released.
// X delivers only grabbed keys to a program, so installing the hook names the combination to
// grab; the procedure then sees each press, auto-repeat and release of it.
namespace varn32keygrab {

using hook_proc = std::intptr_t (*)(int code, std::uintptr_t wparam, std::intptr_t lparam);

struct combination {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    std::u16string key_name;
};

class keyboard_hook;
struct keyboard_hook_deleter {
    void operator()(keyboard_hook* hook) const;
};
using hook_handle = std::unique_ptr<keyboard_hook, keyboard_hook_deleter>;

// Grabs the combination on the root window, with and without Caps Lock and Num Lock, and runs
// proc for its key events on a thread of the hook's own. nullptr, with the reason in error,
// when there is no X display, the key name names no key of this keyboard, or the grab is
// refused (another program holds the combination).
hook_handle set_keyboard_hook(hook_proc proc, const combination& keys, std::string& error);
// Releases the grab and ends the hook's thread. False when the hook was none.
bool unhook_keyboard_hook(hook_handle& hook);
// Whether an X display can be reached (on Wayland without X11 there is no hotkey).
bool keyboard_hook_available();

// Virtual keys the procedure may ask about.
constexpr int vk_shift = 0x10;
constexpr int vk_control = 0x11;
constexpr int vk_menu = 0x12;
// The key state (non-zero: held) as the X server reported it with the key event being delivered
// to the hook procedure on this thread; asking the keyboard afterwards could miss a combination
// that was typed quickly. 0 outside a delivery.
std::int16_t get_async_key_state(int virtual_key);

// The name of the key whose keycode lparam carries (bits 16-23), at most `size - 1` characters,
// zero-terminated; the number of characters written.
int get_key_name_text(std::intptr_t lparam, char16_t* buffer, int size);
// The name of a key: its X key symbol's name at the first level, a single letter in upper case
// ("Q", "7", "space", "F5"). Empty for a keycode without a symbol or without an X display.
std::u16string key_name_of_keycode(unsigned keycode);
// The keycode of a named key on this keyboard; 0 when it has none.
unsigned keycode_of_key_name(const std::u16string& name);

} // namespace varn32keygrab
