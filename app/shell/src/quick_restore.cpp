#include "quenderlock/quick_restore.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <memory>

#include "program/globals_singleton.h"
#include "quenderlock/main_window.h"
#include "quenderlock/private_messages.h"
#include "varn32ctrl/quick_restore_configure_dlg_vn.h"
#include "varn32/paths.h"
#include "varn32kbhook/kbhook.h"
#include "varn32keygrab/keyboard_hook.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/systray.h"

namespace {

constexpr int rearm_interval_ms = 300;

// Takes the hook's messages from the grab's thread onto the main thread, where the main window
// (if it still exists) gets them.
class message_relay : public QObject {
public:
    explicit message_relay(QWidget* window) : window_(window) {}

    bool event(QEvent* e) override
    {
        if (int(e->type()) != WM_APP_QUICK_RESTORE)
            return QObject::event(e);
        if (window_)
            QCoreApplication::postEvent(window_, new private_message_event(WM_APP_QUICK_RESTORE));
        return true;
    }

private:
    QPointer<QWidget> window_;
};

// The window handle the hook library posts to.
struct relay_window : kbhook_window {
    message_relay* relay = nullptr;
};

void post_to_relay(kbhook_window* window, std::uint32_t message, std::uintptr_t, std::intptr_t)
{
    auto* target = static_cast<relay_window*>(window);
    if (target->relay)
        QCoreApplication::postEvent(target->relay, new QEvent(QEvent::Type(int(message))));
}

// What runs while the hotkey is on.
struct hook_state {
    void* library = nullptr;
    kbhook_proc_fn proc = nullptr;
    varn32keygrab::hook_handle hook;
    std::unique_ptr<message_relay> relay;
    relay_window target;
};
hook_state state;

// A failure is shown once per run, not at every try; a caller that asks for it (the Options
// window, where the user has just acted) gets it every time instead.
void report(const QString& text, QString* failure)
{
    if (failure) {
        *failure = text;
        return;
    }
    static QSet<QString> shown;
    if (shown.contains(text))
        return;
    shown.insert(text);
    msgbox(nullptr, text, QString(), mb::ok | mb::icon_warning);
}

// No combination chosen yet: an empty key name, or the "0" a settings file holds for one.
bool no_combination(const quenderlock::_program_options& o)
{
    return o.quick_restore_key.empty() ||
           (o.quick_restore_key == u"0" && !o.quick_restore_alt && !o.quick_restore_ctrl && !o.quick_restore_shift);
}

void use_default_combination(quenderlock::_program_options& o)
{
    o.quick_restore_alt = true;
    o.quick_restore_ctrl = false;
    o.quick_restore_shift = false;
    o.quick_restore_key.assign(1, u'Q');
}

// The re-arming of the toggle: set again 300 ms after each toggle.
struct toggle_state {
    bool armed = true;
    QTimer rearm;
    toggle_state()
    {
        rearm.setInterval(rearm_interval_ms);
        QObject::connect(&rearm, &QTimer::timeout, [this] { armed = true; });
    }
};
toggle_state& toggle()
{
    // Kept to the end of the process: the timer is never stopped.
    static toggle_state* t = new toggle_state;
    return *t;
}

// Loads the hook library and grabs the combination; true when the hotkey runs.
bool start_hook(QWidget* main_window, QString* failure)
{
    quenderlock::_program_options& o = globals().options;
    if (state.library)
        remove_quick_restore_hook();

    std::string path;
    state.library = path_to_native(globals().paths.keyboard_hook_library, path)
                        ? dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)
                        : nullptr;
    if (!state.library) {
        report(QStringLiteral("Unable to locate varn32kbhook.dll"), failure);
        return false;
    }
    state.proc = reinterpret_cast<kbhook_proc_fn>(dlsym(state.library, "kbhook_proc"));
    if (!state.proc) {
        report(QStringLiteral("Unable to locate kbhook_proc"), failure);
        return false;
    }
    const auto init = reinterpret_cast<init_kbhook_fn>(dlsym(state.library, "init_kbhook"));
    if (!init) {
        report(QStringLiteral("Unable to locate init_kbhook"), failure);
        return false;
    }

    state.relay = std::make_unique<message_relay>(main_window);
    state.target.post_message = post_to_relay;
    state.target.relay = state.relay.get();
    init(&state.target, WM_APP_QUICK_RESTORE, o.quick_restore_alt, o.quick_restore_ctrl, o.quick_restore_shift,
         o.quick_restore_key.c_str());

    // A combination without a modifier would take the key away from every other program.
    std::string reason;
    if (!o.quick_restore_alt && !o.quick_restore_ctrl && !o.quick_restore_shift) {
        reason = "the combination needs Alt, Ctrl or Shift";
    } else {
        const varn32keygrab::combination keys{o.quick_restore_alt, o.quick_restore_ctrl, o.quick_restore_shift,
                                              o.quick_restore_key};
        state.hook = varn32keygrab::set_keyboard_hook(state.proc, keys, reason);
    }
    if (!state.hook) {
        const QString combination = QString::fromStdU16String(CQuickRestoreConfigureDlgVN::quickrestore_keycombo_to_str(
            o.quick_restore_alt, o.quick_restore_ctrl, o.quick_restore_shift, o.quick_restore_key));
        report(QStringLiteral("Unable to setup keyboard hook\n\n%1: %2.").arg(combination, QString::fromStdString(reason)),
               failure);
        return false;
    }
    return true;
}

} // namespace

bool install_quick_restore_hook(QWidget* main_window, QString* failure)
{
    quenderlock::_program_options& o = globals().options;
    if (!o.quick_restore_enabled)
        return false;
    if (o.quick_restore_key.empty()) {
        o.quick_restore_enabled = false;
        use_default_combination(o);
        return false;
    }
    // Without an X display (a Wayland session) there is no hotkey; the Options window says so,
    // and the user's choice stays for their X sessions.
    QString unavailable;
    if (!quick_restore_available(&unavailable)) {
        if (failure)
            *failure = unavailable;
        return false;
    }
    // A hotkey that does not run leaves the switch off, so that it never claims one.
    if (start_hook(main_window, failure))
        return true;
    o.quick_restore_enabled = false;
    return false;
}

bool remove_quick_restore_hook()
{
    if (state.hook && !varn32keygrab::unhook_keyboard_hook(state.hook)) {
        report(QStringLiteral("Unable to unhook keyboard"), nullptr);
        return false;
    }
    // The grab's thread has ended: nothing posts to the relay any more.
    state.target.relay = nullptr;
    state.relay.reset();
    if (state.library) {
        if (dlclose(state.library) != 0) {
            report(QStringLiteral("Unable to unload varn32kbhook.dll"), nullptr);
            return false;
        }
        state.library = nullptr;
    }
    state.proc = nullptr;
    return true;
}

bool quick_restore_hook_installed()
{
    return state.hook != nullptr;
}

void on_quick_restore_message(main_window& window)
{
    globals_singleton& g = globals();
    toggle_state& t = toggle();
    if (!t.armed || g.options_window_open)
        return;
    t.armed = false;
    window.tray().toggle();
    window.ask_pending_log_question();
    t.rearm.start();
    if (!window.in_tray() && !g.options.always_on_top) {
        window.raise();
        window.activateWindow();
    }
}

bool quick_restore_available(QString* reason)
{
    const bool available = varn32keygrab::keyboard_hook_available();
    if (!available && reason)
        *reason = QStringLiteral("The quick-restore hotkey needs an X11 display; it is not available on this desktop.");
    return available;
}

bool set_quick_restore_enabled(QWidget* main_window, bool on, QString* failure)
{
    quenderlock::_program_options& o = globals().options;
    o.quick_restore_enabled = on;
    if (!on) {
        remove_quick_restore_hook();
        return false;
    }
    // The first "Enable" of a profile without a combination takes the usual one, Alt+Q.
    if (no_combination(o))
        use_default_combination(o);
    // Ticked where no hotkey can run, the box does not stay ticked.
    const bool running = install_quick_restore_hook(main_window, failure);
    if (!running)
        o.quick_restore_enabled = false;
    return running;
}

bool change_quick_restore_combination(QWidget* main_window, QWidget* parent, QString* failure)
{
    quenderlock::_program_options& o = globals().options;
    CQuickRestoreConfigureDlgVN dialog(parent);
    dialog.m_alt = o.quick_restore_alt;
    dialog.m_ctrl = o.quick_restore_ctrl;
    dialog.m_shift = o.quick_restore_shift;
    dialog.m_key_name = o.quick_restore_key;
    if (dialog.DoModal() != CDialogVN::IDOK)
        return false;
    remove_quick_restore_hook();
    o.quick_restore_alt = dialog.m_alt != 0;
    o.quick_restore_ctrl = dialog.m_ctrl != 0;
    o.quick_restore_shift = dialog.m_shift != 0;
    o.quick_restore_key = dialog.m_key_name;
    install_quick_restore_hook(main_window, failure);
    return true;
}

bool tray_exists()
{
    return varn32::systray::tray_available();
}
