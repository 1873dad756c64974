#pragma once

#include <QString>
#include <QTimer>
#include <cstdint>
#include <string>

#include "varn32qt/systray.h"

class main_window;

// What the tray's tooltip is made of.
struct tray_tooltip_facts {
    bool working = false;
    int display_state = 0;
    int current_percent = -1;
    int overall_percent = -1;
    std::u16string total_size_text;
    std::size_t file_count = 0;
};
// The tooltip: progress while a job works (unknown percentages read 0), the program's name
// otherwise.
QString tray_tooltip_text(const tray_tooltip_facts& facts);

// The main window's life in the tray: minimising and restoring with the zoom effect, the icon's
// menu and double-click, the working animation while a job runs in the tray, the blinking after
// a job ended there, and the way back when the tray goes away. Where the desktop has no tray,
// the window goes to the task bar instead.
class main_window_tray {
public:
    explicit main_window_tray(main_window& window);

    // Start-up: the icon, its menu and tooltip. False when they cannot be made.
    bool init();
    bool in_tray() const { return tray_.minimized(); }
    varn32::systray& tray() { return tray_; }

    // "Minimize to System Tray" and the start of a job with "AutoMinimizeSystray": with the
    // working animation while a job works.
    void minimize_to_tray();
    // "/minimized": hidden at once, no animation of any kind.
    void start_minimized();
    // The quick-restore hotkey: between tray and screen, without the icon animation.
    void toggle();
    // "Open Quenderlock", bringing forward, a refused quit: back on the screen, then the
    // pending log question.
    void restore_from_tray();
    // A job started: minimise when "AutoMinimizeSystray" is on.
    void job_started();
    // A job ended: in the tray the icon blinks until the window is back (at once with
    // "AutoRestoreSystray") and the log question waits. False when the window is on the screen.
    bool job_ended();
    // The program is quitting: the icon goes.
    void remove_icon();

    // Message 33068 from the icon.
    void on_notify(const varn32::tray_notify_event& event);
    // The window's state changed (a window on the task bar was brought back from there).
    void on_window_state_change();

private:
    void tick();
    void watch_tray(bool on);

    main_window& window_;
    varn32::systray tray_;
    // While the window is in the tray: whether the tray is still there.
    QTimer tray_watch_;
};
