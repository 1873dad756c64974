#include "quenderlock/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QWindow>

#include "program/globals_singleton.h"
#include "quenderlock/classic_painting.h"
#include "quenderlock/encrypt_on_exit.h"
#include "quenderlock/instance_channel.h"
#include "quenderlock/options_window_hooks.h"
#include "quenderlock/quick_restore.h"
#include "quenderlock/session_end.h"
#include "varn32ctrl/command.h"
#include "varn32qt/resources.h"

namespace {

// Window animation frames, in the order they play.
const std::vector<int> animation_frames = {132, 155, 156, 157, 150, 157, 156, 155};
constexpr int animation_frame_edge = 48;

} // namespace

main_window::main_window()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      bridge_(this, [this](bool running) {
          if (running)
              timers_.set(TIMER_STATUS_ROTATION, status_rotation_interval_ms);
          else
              timers_.kill(TIMER_STATUS_ROTATION);
      }),
      timers_(this)
{
    globals_singleton& g = globals();
    g.main_window = this;
    setObjectName(QString::fromUtf16(instance_name));
    setWindowTitle(QStringLiteral("Quenderlock"));
    setWindowIcon(load_icon(IDR_MAINFRAME));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    // The window is as large as it is small: 130 x 130, frame included.
    setFixedSize(window_edge, window_edge);
    move(g.options.window_left, g.options.window_top);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    animator_.init(this);
    animator_.set_anim_bmps(animation_frames, animation_frame_edge, animation_frame_edge);
    install_accelerators();
    // The session's end asks this window as a close would, with the end type it announces.
    new session_end_watch(
        [this](session_end_kind end) {
            // The Options window is closed first, as a close of its own would.
            if (QPointer<QWidget> options = globals().options_window)
                options->close();
            globals().session_end_mode = end;
            return check_end_request(end);
        },
        this);
}

main_window::~main_window()
{
    if (!globals_exist())
        return;
    // The worker talks to this window through its bridge, a member: the bridge lets go of the
    // window and the worker is joined before both go. The program's end has done so already
    // (after its event loop); this covers a window that goes any other way.
    if (globals().job.has_thread_handle())
        end_job_for_exit();
    if (globals().main_window == this)
        globals().main_window.clear();
}

QRect main_window::client_rect() const
{
    if (globals().skin_applied)
        return rect();
    return rect().adjusted(frame_width, frame_width, -frame_width, -frame_width);
}

bool main_window::start_instance_server()
{
    if (!instance_server_)
        instance_server_ = new instance_server(this);
    return instance_server_->listen();
}

void main_window::apply_always_on_top()
{
    const bool on_top = globals().options.always_on_top;
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on_top)
        return;
    const bool was_visible = isVisible();
    const bool was_minimized = isMinimized();
    setWindowFlag(Qt::WindowStaysOnTopHint, on_top);
    if (was_visible) {
        // Changing the flag re-creates the window; show it again where it was, not activated.
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        if (was_minimized)
            showMinimized();
        else
            show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

bool main_window::in_tray() const
{
    return tray_.in_tray();
}

// --- Messages -------------------------------------------------------------------------------

bool main_window::event(QEvent* e)
{
    const int type = int(e->type());
    if (type == int(command_event::type_id)) {
        e->setAccepted(on_command(static_cast<command_event*>(e)->command()));
        return true;
    }
    if (type == int(drop_files_event::type_id)) {
        on_drop(*static_cast<drop_files_event*>(e));
        return true;
    }
    switch (type) {
    case WM_APP_JOB_EVENT:
        on_job_event(static_cast<job_event_message*>(e)->record());
        return true;
    case WM_APP_ACTIVATE:
        bring_forward();
        return true;
    case WM_APP_OPEN_ARGUMENTS:
        on_open_arguments();
        return true;
    case WM_APP_PROCESS_DROP_LIST:
        on_process_drop_list();
        return true;
    case WM_APP_JOB_DONE_VISIBLE:
        // A program on its way out asks nothing and starts nothing more.
        if (bridge_.detached())
            return true;
        bring_to_foreground();
        ask_about_log();
        held_.release(this);
        return true;
    case WM_APP_QUICK_RESTORE:
        on_quick_restore_message(*this);
        return true;
    case WM_APP_TRAY_NOTIFY:
        tray_.on_notify(*static_cast<varn32::tray_notify_event*>(e));
        return true;
    case WM_APP_SESSION_END_JOB:
        run_encrypt_folders(globals().session_end_mode, this);
        return true;
    default:
        return QWidget::event(e);
    }
}

void main_window::bring_to_foreground()
{
    raise();
    activateWindow();
}

void main_window::bring_forward()
{
    if (in_tray()) {
        tray_.restore_from_tray();
    } else if (!globals().options.always_on_top) {
        bring_to_foreground();
    }
}

// --- The window's own events ----------------------------------------------------------------

void main_window::timerEvent(QTimerEvent* e)
{
    switch (timers_.id_of(e->timerId())) {
    case TIMER_STATUS_ROTATION:
        globals().display_state = rotated_display_state(globals().display_state.load());
        update();
        break;
    default:
        QWidget::timerEvent(e);
        break;
    }
}

void main_window::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        on_right_click(e->globalPosition().toPoint(), e->modifiers());
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    setCursor(globals().move_cursor);
    // The window follows the mouse from any point; where the window system cannot move it,
    // the window moves itself.
    if (!windowHandle() || !windowHandle()->startSystemMove()) {
        dragging_ = true;
        drag_offset_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void main_window::mouseMoveEvent(QMouseEvent* e)
{
    if (dragging_)
        move(e->globalPosition().toPoint() - drag_offset_);
}

void main_window::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        dragging_ = false;
        unsetCursor();
    }
}

void main_window::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (isMinimized())
        return;
    globals().options.window_left = pos().x();
    globals().options.window_top = pos().y();
}

void main_window::resizeEvent(QResizeEvent* e)
{
    if (!isMinimized()) {
        globals().options.window_width = client_size().width();
        globals().options.window_height = client_size().height();
    }
    update();
    QWidget::resizeEvent(e);
}

void main_window::paintEvent(QPaintEvent*)
{
    if (globals().skin_applied)
        paint_skinned_window();
    else
        paint_classic_window();
}

bool main_window::check_end_request(session_end_kind end)
{
    // A job that works keeps the program: a window in the tray comes back to show it.
    if (globals().job.working() && in_tray())
        tray_.restore_from_tray();
    return ::check_end_request(end, this, [this] { tray_.remove_icon(); });
}

void main_window::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        tray_.on_window_state_change();
}

void main_window::closeEvent(QCloseEvent* e)
{
    if (!check_end_request(globals().session_end_mode)) {
        e->ignore();
        return;
    }
    e->accept();
    // Destroying the main window ends the message loop (exit, not quit: quitting would ask
    // every window to close once more).
    QCoreApplication::exit(0);
}
