/*
 * Implements the keyboard hook over an X connection of its own. set_keyboard_hook resolves the key
 * name, turns the combination into X modifier bits and grabs it on the root window, and only then
 * starts a thread that waits on the connection and an eventfd. That thread turns each press and
 * release into the header's lparam layout and calls the procedure. During the call, the event's
 * modifier state sits in thread-local variables for get_async_key_state. Destruction signals the
 * eventfd, joins the thread and releases the grab, in that order.
 */
#include "varn32keygrab/keyboard_hook.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "x_connection.h"

namespace varn32keygrab {

namespace {

constexpr std::uint8_t x_key_press = 2;
constexpr std::uint8_t x_key_release = 3;
// The X protocol error BadAccess, which a grab receives when another client already holds the same
// key and modifiers.
constexpr std::uint8_t x_bad_access = 10;

// The key state of the event being delivered on this thread.
thread_local std::uint16_t delivered_state = 0;
// Because this is thread-local, get_async_key_state answers only on the hook's thread, and only
// while the procedure runs.
thread_local bool delivering = false;

} // namespace

class keyboard_hook {
public:
    keyboard_hook(x_connection connection, xcb_window_t root, xcb_keycode_t key, hook_proc proc)
        : connection_(std::move(connection)), root_(root), key_(key), proc_(proc), stop_(eventfd(0, EFD_CLOEXEC))
    {
    }

    ~keyboard_hook()
    {
        // Writing to the eventfd wakes the thread's poll. Joining before the ungrab keeps the
        // thread off the connection while the destructor uses it.
        if (thread_.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(stop_, &one, sizeof one);
            thread_.join();
        }
        if (connection_) {
            // XCB_MOD_MASK_ANY releases the key under every modifier state, which covers all four
            // grabs.
            xcb_ungrab_key(connection_.get(), key_, root_, XCB_MOD_MASK_ANY);
            xcb_flush(connection_.get());
        }
        if (stop_ >= 0)
            close(stop_);
    }

    // Grabs the key with the modifiers, once for each state of Caps Lock and Num Lock, which
    // X counts as modifiers too. An empty text when all four grabs hold.
    std::string grab(std::uint16_t modifiers)
    {
        xcb_connection_t* c = connection_.get();
        const std::uint16_t locks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
        std::vector<xcb_void_cookie_t> cookies;
        // All four requests are sent before any reply is checked, so their round trips overlap.
        // Each cookie is then checked, so every error is collected and freed.
        for (std::uint16_t lock : locks)
            cookies.push_back(xcb_grab_key_checked(c, 1, root_, std::uint16_t(modifiers | lock), key_,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::string failure;
        for (xcb_void_cookie_t cookie : cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
                if (failure.empty())
                    failure = error->error_code == x_bad_access
                                  ? "the key combination is already taken by another program"
                                  : "the X server refused the key grab (error " + std::to_string(error->error_code) + ")";
                std::free(error);
            }
        }
        return failure;
    }

    bool start()
    {
        if (stop_ < 0)
            return false;
        // The thread is started only after grab succeeded, so a failed setup has no thread to
        // join.
        thread_ = std::thread([this] { run(); });
        return true;
    }

private:
    void run()
    {
        xcb_connection_t* c = connection_.get();
        pollfd watched[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {stop_, POLLIN, 0}};
        for (;;) {
            // Events xcb has already queued are drained first, since poll sees only data still
            // waiting on the socket.
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                deliver(event);
                std::free(event);
            }
            if (xcb_connection_has_error(c))
                return;
            if (poll(watched, 2, -1) < 0)
                continue;
            // Any readiness on the eventfd ends the thread; only the destructor writes to it.
            if (watched[1].revents)
                return;
        }
    }

    void deliver(const xcb_generic_event_t* event)
    {
        // The high bit marks events sent by another client; masking it lets those through as well.
        const std::uint8_t type = event->response_type & 0x7F;
        if (type != x_key_press && type != x_key_release)
            return;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        // For example, keycode 38 released with Alt held gives 1 | 38<<16 | 1<<29 | 1<<30 | 1<<31.
        // A press never sets bit 30, so auto-repeat presses look the same as first presses.
        std::uintptr_t lparam = 1 | (std::uintptr_t(key->detail) << 16);
        if (key->state & XCB_MOD_MASK_1)
            lparam |= std::uintptr_t(1) << 29;
        if (type == x_key_release)
            lparam |= (std::uintptr_t(1) << 30) | (std::uintptr_t(1) << 31);
        delivered_state = key->state;
        delivering = true;
        proc_(0, key->detail, std::intptr_t(lparam));
        delivering = false;
        delivered_state = 0;
    }

    x_connection connection_;
    xcb_window_t root_;
    xcb_keycode_t key_;
    hook_proc proc_;
    int stop_;
    std::thread thread_;
};

hook_handle set_keyboard_hook(hook_proc proc, const combination& keys, std::string& error)
{
    error.clear();
    if (!proc) {
        error = "no hook procedure";
        return nullptr;
    }
    xcb_window_t root = 0;
    x_connection connection = open_display(&root);
    if (!connection) {
        error = "no X display can be reached";
        return nullptr;
    }
    const unsigned keycode = keycode_of_key_name(keys.key_name);
    // The value must fit X's one-byte keycode.
    if (keycode == 0 || keycode > 255) {
        error = "this keyboard has no key named \"" + std::string(keys.key_name.begin(), keys.key_name.end()) + "\"";
        return nullptr;
    }
    std::uint16_t modifiers = 0;
    if (keys.alt)
        modifiers |= XCB_MOD_MASK_1;
    if (keys.ctrl)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (keys.shift)
        modifiers |= XCB_MOD_MASK_SHIFT;
    // The hook owns the connection from here on, so any later failure is undone by the
    // hook_handle's destructor.
    hook_handle hook(new keyboard_hook(std::move(connection), root, xcb_keycode_t(keycode), proc));
    error = hook->grab(modifiers);
    if (!error.empty())
        return nullptr;   // the destructor releases the grabs that held
    if (!hook->start()) {
        error = "the hook's thread cannot be started";
        return nullptr;
    }
    return hook;
}

void keyboard_hook_deleter::operator()(keyboard_hook* hook) const
{
    delete hook;
}

bool unhook_keyboard_hook(hook_handle& hook)
{
    if (!hook)
        return false;
    hook.reset();
    return true;
}

bool keyboard_hook_available()
{
    return open_display(nullptr) != nullptr;
}

std::int16_t get_async_key_state(int virtual_key)
{
    if (!delivering)
        return 0;
    std::uint16_t mask = 0;
    switch (virtual_key) {
    case vk_shift:
        mask = XCB_MOD_MASK_SHIFT;
        break;
    case vk_control:
        mask = XCB_MOD_MASK_CONTROL;
        break;
    case vk_menu:
        mask = XCB_MOD_MASK_1;
        break;
    default:
        return 0;
    }
    // 0x8000 is the "held" flag. Only Shift, Control and Mod1 (Alt) are reported.
    return (delivered_state & mask) ? std::int16_t(0x8000) : 0;
}

} // namespace varn32keygrab
