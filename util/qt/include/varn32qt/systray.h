#pragma once

#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "varn32qt/colors.h"
#include "varn32qt/export.h"

class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace varn32 {

// What the tray icon tells its window (message 33068): the icon number (always 0) and the
// mouse event, in the numbers the window expects (515 left double-click, 517 right button up).
class VARN32QT_API tray_notify_event : public QEvent {
public:
    static constexpr int message_number = 33068;
    static constexpr QEvent::Type type_id = QEvent::Type(message_number);

    tray_notify_event(std::uintptr_t parameter, unsigned mouse_event)
        : QEvent(type_id), parameter_(parameter), mouse_event_(mouse_event) {}
    std::uintptr_t parameter() const { return parameter_; }
    unsigned mouse_event() const { return mouse_event_; }

private:
    std::uintptr_t parameter_;
    unsigned mouse_event_;
};

// Hides a window into an icon of the notification area and back, with a zoom effect toward
// the icon where the desktop animates windows, a menu on the icon and an animated icon. The
// icon exists only while the window is hidden. Where the desktop has no tray at all, the
// window is minimised to the task bar instead and no icon is made.
class VARN32QT_API systray {
public:
    static constexpr unsigned anim_timer_id = 15;
    static constexpr std::uint32_t without_end = 0xFFFFFFFF;
    static constexpr std::uint32_t no_resource = 0xFFFFFFFF;
    static constexpr unsigned left_double_click = 515;
    static constexpr unsigned right_button_up = 517;
    static constexpr int tooltip_limit = 127;

    systray();
    virtual ~systray();
    systray(const systray&) = delete;
    systray& operator=(const systray&) = delete;

    // The normal icon comes from the bitmap (its mask colour transparent) or, when the bitmap is
    // no_resource, from the icon resource; the menu is the first popup of menu_id with
    // default_command as its bold item. False when the icon or the menu is missing. The two
    // class names are kept for the tray rectangle; no window of this desktop carries them.
    bool init(QWidget* window, std::uint32_t icon_id, std::uint32_t bitmap_id, colorref mask, int menu_id,
              int default_command, const QString& tooltip, const QString& shell_window_class,
              const QString& notify_window_class);

    void minimize(bool no_animation);
    void restore(bool no_animation);
    bool minimized() const { return minimized_; }
    // Adds (on) or removes (off) the tray icon.
    void enable_icon(bool on);
    // Shows the menu at the cursor; a chosen item goes to the command handler.
    void open_menu();
    // 515: restore with animation; 517: the menu.
    virtual void systray_event_handler(std::uintptr_t parameter, unsigned mouse_event);

    void set_anim_icons(const std::vector<int>& ids, bool from_bitmaps, colorref mask);
    // Steps through the animation icons every interval_ms for duration_ms (without_end: until
    // stopped); the timer is number 15.
    bool animate(unsigned interval_ms, std::uint32_t duration_ms);
    // Stops the animation and shows the normal icon.
    void stop_anim();
    // One tick: 1 when id is not the running timer, else 0. text, when given, becomes the
    // tooltip.
    virtual int systray_anim_timer_handler(unsigned id, std::uintptr_t parameter, const QString* text);
    void step_anim(const QString* text);
    // Changes the icon shown (and the tooltip, when text is given) while minimised.
    void set_icon(const QIcon& icon, const QString* text);

    // The menu's commands go here (the window's command handling).
    void set_command_handler(std::function<void(int)> handler) { command_handler_ = std::move(handler); }
    // Each timer tick goes here; without it the tick runs systray_anim_timer_handler(15, 0, none).
    void set_tick_handler(std::function<void()> handler) { tick_handler_ = std::move(handler); }
    // Replaces the millisecond tick count the duration is measured with.
    void set_tick_source(std::function<std::uint32_t()> ticks) { ticks_ = std::move(ticks); }

    // Whether the desktop has a tray (a StatusNotifier host or an XEmbed tray manager).
    static bool tray_available();
    // Whether the desktop wants window animations (the zoom effect).
    static bool window_animations_on();
    // Where the zoom effect goes: the icon's rectangle while it has one, else the panel's edge
    // at the bottom-right of the screen, else the work area's bottom-right corner.
    QRect tray_rect() const;

    // For the owner and its tests.
    QSystemTrayIcon* icon_object() const { return icon_.get(); }
    QMenu* menu() const { return menu_.get(); }
    const QIcon& normal_icon() const { return normal_icon_; }
    const QString& tooltip() const { return tooltip_; }
    unsigned running_timer() const { return timer_; }
    unsigned anim_step() const { return step_; }
    std::size_t anim_icon_count() const { return anim_icons_.size(); }
    const QIcon& anim_icon(std::size_t index) const { return anim_icons_.at(index); }
    // The window went to the task bar rather than the tray (no tray here).
    bool on_task_bar() const { return on_task_bar_; }
    // The icon shown now (the normal one, or an animation icon).
    const QIcon& shown_icon() const { return shown_icon_; }

private:
    void zoom(const QRect& from, const QRect& to) const;
    void ensure_icon_object();
    std::uint32_t now() const;

    QPointer<QWidget> window_;
    QIcon normal_icon_;
    QIcon shown_icon_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    bool minimized_ = false;
    bool icon_from_bitmap_ = false;
    bool on_task_bar_ = false;
    QString tooltip_;
    QString shell_window_class_;
    QString notify_window_class_;
    unsigned step_ = 0;
    std::uint32_t start_ = 0;
    std::uint32_t duration_ = 0;
    unsigned timer_ = 0;
    std::unique_ptr<QTimer> qtimer_;
    std::vector<QIcon> anim_icons_;
    bool icons_from_bitmaps_ = false;
    std::function<void(int)> command_handler_;
    std::function<void()> tick_handler_;
    std::function<std::uint32_t()> ticks_;
};

} // namespace varn32
