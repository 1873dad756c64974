#pragma once

#include <stdint.h>

// The keyboard hook library's entry points, looked up by name after loading it.
//
// A window handle here is the address of a kbhook_window: the window's owner fills in how a
// message is posted to it (posting only queues the message; it may be called from any thread).

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kbhook_window {
    void (*post_message)(struct kbhook_window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
} kbhook_window;

// Stores the window, the message and the combination (Alt, Ctrl, Shift: 0 or 1; the key name,
// at most 31 characters) that the hook procedure looks for. Returns the stored key name.
typedef const char16_t* (*init_kbhook_fn)(kbhook_window* window, uint32_t message, uint8_t alt, uint8_t ctrl,
                                          uint8_t shift, const char16_t* key_name);
// The hook procedure: posts the message (both parameters 0) to the window for every key event
// of the combination, then passes the event on.
typedef intptr_t (*kbhook_proc_fn)(int code, uintptr_t wparam, intptr_t lparam);

#ifdef __cplusplus
}
#endif
