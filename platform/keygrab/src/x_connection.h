#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <mutex>

namespace varn32keygrab {

struct connection_closer {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using x_connection = std::unique_ptr<xcb_connection_t, connection_closer>;

// A new connection to the display named by DISPLAY, with its default screen's root window;
// nullptr when none can be made.
x_connection open_display(xcb_window_t* root);

// The process's connection for key-name look-ups, opened on first use and kept; nullptr
// without a display. Callers lock keymap_mutex() around their requests on it.
xcb_connection_t* lookup_connection();
std::mutex& keymap_mutex();

} // namespace varn32keygrab
