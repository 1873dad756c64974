/*
 * Opens XCB display connections: open_display connects and finds the default screen's root window,
 * and lookup_connection keeps one connection for the whole process.
 */
#include "x_connection.h"

namespace varn32keygrab {

x_connection open_display(xcb_window_t* root)
{
    int screen_number = 0;
    x_connection connection(xcb_connect(nullptr, &screen_number));
    if (!connection || xcb_connection_has_error(connection.get()))
        return nullptr;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    // Screen number 2 takes two steps past the first root.
    for (int i = 0; i < screen_number && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return nullptr;
    if (root)
        *root = screens.data->root;
    return connection;
}

std::mutex& keymap_mutex()
{
    static std::mutex mutex;
    return mutex;
}

xcb_connection_t* lookup_connection()
{
    // A function-local static is opened once, even with concurrent first calls; a failed open
    // stays nullptr for good.
    static const x_connection connection = open_display(nullptr);
    return connection.get();
}

} // namespace varn32keygrab
