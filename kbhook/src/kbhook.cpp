#include "varn32kbhook/kbhook.h"

#include <algorithm>
#include <cstdint>

#include "varn32keygrab/keyboard_hook.h"

namespace {

constexpr int key_name_units = 32;

// The hook's configuration, one copy for everyone who loads the library. init_kbhook writes it
// while no hook runs; the hook procedure only reads it.
struct shared_section {
    void* hook = nullptr;   // never set; passing an event on needs no handle
    std::uint8_t alt_required = 1;
    std::uint8_t ctrl_required = 0;
    std::uint8_t shift_required = 0;
    char16_t key_name[key_name_units] = {};
    kbhook_window* target = nullptr;
    std::uint32_t message = 0x8001;
};

shared_section shared;

// Every event goes on to whoever else watches the keyboard; nobody else watches through us.
std::intptr_t call_next_hook(int, std::uintptr_t, std::intptr_t)
{
    return 0;
}

bool same_name(const char16_t* a, const char16_t* b)
{
    for (int i = 0; i < key_name_units; ++i) {
        if (a[i] != b[i])
            return false;
        if (a[i] == u'\0')
            return true;
    }
    return true;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const char16_t* init_kbhook(kbhook_window* window, std::uint32_t message,
                                                                            std::uint8_t alt, std::uint8_t ctrl,
                                                                            std::uint8_t shift, const char16_t* key_name)
{
    shared.target = window;
    shared.message = message;
    shared.alt_required = alt;
    shared.ctrl_required = ctrl;
    shared.shift_required = shift;
    // The name is cut to fit its field, never written past it.
    int length = 0;
    while (key_name && length < key_name_units - 1 && key_name[length] != u'\0')
        ++length;
    std::fill(std::begin(shared.key_name), std::end(shared.key_name), u'\0');
    if (key_name)
        std::copy_n(key_name, length, shared.key_name);
    return shared.key_name;
}

extern "C" __attribute__((visibility("default"))) std::intptr_t kbhook_proc(int code, std::uintptr_t wparam,
                                                                          std::intptr_t lparam)
{
    if (code < 0)
        return call_next_hook(code, wparam, lparam);
    const std::uint8_t alt_held = (lparam >> 29) & 1;
    const std::uint8_t ctrl_held = varn32keygrab::get_async_key_state(varn32keygrab::vk_control) != 0;
    const std::uint8_t shift_held = varn32keygrab::get_async_key_state(varn32keygrab::vk_shift) != 0;
    char16_t name[key_name_units] = {};
    varn32keygrab::get_key_name_text(lparam, name, key_name_units);
    if (same_name(name, shared.key_name) && alt_held == shared.alt_required && ctrl_held == shared.ctrl_required &&
        shift_held == shared.shift_required && shared.target && shared.target->post_message)
        shared.target->post_message(shared.target, shared.message, 0, 0);
    return call_next_hook(code, wparam, lparam);
}
