#pragma once

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "program/session_end_kind.h"
#include "quenderlock/batch_log.h"
#include "quenderlock/held_drops.h"
#include "quenderlock/job_event_bridge.h"
#include "quenderlock/main_window_tray.h"
#include "quenderlock/private_messages.h"
#include "quenderlock/window_timers.h"
#include "varn32qt/animator.h"

class instance_server;

// The small drop window: files and folders dropped on it (or handed over by a second start)
// become a job, the Select Password dialog asks for the password, and the batch job runs while
// the window shows its progress. Without a skin it is the classic 130 x 130 window with a
// sizing frame; with one it takes the skin bitmap's size and shape. It moves when dragged from
// any point.
//
// The window's own events and the switchboard of its messages live in main_window.cpp; what they
// start lives beside it: main_window_drops.cpp (drops and hand-overs), main_window_jobs.cpp (the
// job and its events), main_window_menus.cpp (keys, commands, right-click menus),
// main_window_log.cpp (the log question and viewer), main_window_painting.cpp (the face),
// main_window_tray.cpp (the tray).
class main_window : public QWidget {
    Q_OBJECT
public:
    static constexpr int window_edge = 130;   // the window, frame included
    static constexpr int frame_width = 4;     // the sizing frame around the client area

    main_window();
    ~main_window() override;

    // The client area, inside the sizing frame.
    QRect client_rect() const;
    QSize client_size() const { return client_rect().size(); }

    // Listens for second instances; false when the socket cannot be made.
    bool start_instance_server();

    // Topmost exactly when "AlwaysOnTop" is on, without moving or activating the window.
    void apply_always_on_top();
    // Hidden in the tray (or, on a desktop without a tray, minimised to the task bar).
    bool in_tray() const;
    main_window_tray& tray() { return tray_; }
    // After a restore: the log question that waited for the window, if any.
    void ask_pending_log_question();

    // The status line as it is shown now.
    QString status_text() const;
    varn32::animator& animation() { return animator_; }
    const window_timers& timers() const { return timers_; }
    // Drops and hand-overs waiting for the Select Password dialog to close.
    const held_drops& waiting_drops() const { return held_; }
    QMenu* open_working_menu() const { return working_menu_; }
    job_event_bridge& event_bridge() { return bridge_; }

    // The program is ending (a signal, or the loop ended while a job works): the job is stopped
    // without a question, its events reach nobody, and its worker thread is joined. Called once
    // the event loop has ended, before the window goes; the destructor waits for nothing.
    void end_job_for_exit();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool on_command(int command);
    void on_drop(drop_files_event& drop);
    void on_job_event(const codec::job_event& record);
    void on_open_arguments();
    void on_process_drop_list();
    void start_job();
    void end_of_job();
    void bring_forward();
    void bring_to_foreground();
    // The log of the batches: the question after a job, and the viewer on Ctrl+right-click.
    batch_log program_log();
    void ask_about_log();
    void open_log_viewer(int mode);
    void show_working_menu(const QPoint& global_pos);
    void on_right_click(const QPoint& global_pos, Qt::KeyboardModifiers modifiers);
    bool check_end_request(session_end_kind end);
    void open_help();
    void install_accelerators();
    void paint_frame(QPainter& painter) const;
    void paint_skinned_window();
    void paint_classic_window();

    job_event_bridge bridge_;
    window_timers timers_;
    varn32::animator animator_;
    main_window_tray tray_{*this};
    instance_server* instance_server_ = nullptr;
    held_drops held_;
    // The Select Password dialog while it is open: the held items' balloon keeps clear of it.
    QPointer<QWidget> password_dialog_;
    // The working menu while it is open: it closes when the job ends.
    QPointer<QMenu> working_menu_;
    // What the worker told about the file in work, read while it waited.
    bool has_current_item_ = false;
    std::u16string current_item_size_text_;
    // Dragging the window where the window system cannot move it itself.
    bool dragging_ = false;
    QPoint drag_offset_;
};
