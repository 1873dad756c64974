#include "quenderlock/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QUrl>
#include <QWindow>
#include <memory>

#include "quenderlock/classic_painting.h"
#include "quenderlock/encrypt_on_exit.h"
#include "quenderlock/folder_dialogs.h"
#include "program/globals_singleton.h"
#include "program/help_pages.h"
#include "quenderlock/instance_channel.h"
#include "quenderlock/log_viewer_dlg.h"
#include "quenderlock/options_window_dlg.h"
#include "quenderlock/options_window_hooks.h"
#include "program/password_buffer.h"
#include "quenderlock/quick_restore.h"
#include "quenderlock/select_password_link.h"
#include "quenderlock/session_end.h"
#include "quenderlock/skin_console.h"
#include "quenderlock/skinned_painting.h"
#include "program/sound.h"
#include "varn32/drop_items.h"
#include "varn32ctrl/command.h"
#include "varn32ctrl/menu_helpers.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/resources.h"

namespace {

// Window animation frames, in the order they play.
const std::vector<int> animation_frames = {132, 155, 156, 157, 150, 157, 156, 155};
constexpr int animation_frame_edge = 48;
constexpr unsigned animation_interval_ms = 150;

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
    g.run_dropped_items = [this] {
        QCoreApplication::postEvent(this, new private_message_event(WM_APP_PROCESS_DROP_LIST));
    };
    connect_options_window_effects();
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
    if (globals().main_window == this) {
        globals().main_window.clear();
        globals().run_dropped_items = nullptr;
    }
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

void main_window::install_accelerators()
{
    // Accelerator table 130. Like the program's message loop, the keys act only while no modal
    // dialog runs its own loop.
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::Key_F1), ID_HELP},
        {QKeySequence(Qt::Key_F5), ID_SKIN_CONSOLE},
        {QKeySequence(Qt::ALT | Qt::Key_X), ID_QUIT},
    };
    for (const auto& [sequence, command] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command = command] {
            if (!QApplication::activeModalWidget())
                send_command(this, command);
        });
    }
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

QString main_window::status_text() const
{
    const globals_singleton& g = globals();
    status_facts facts;
    facts.display_state = g.display_state.load();
    facts.has_current_item = has_current_item_;
    facts.current_item_size_text = current_item_size_text_;
    facts.total_size_text = g.total_size_text;
    facts.file_count = g.job_file_list.size();
    facts.elapsed_seconds = steady_seconds() - g.job_start_time;
    return ::status_text(facts);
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

bool main_window::on_command(int command)
{
    globals_singleton& g = globals();
    if (command >= ID_BOOKMARK_FIRST && command < ID_BOOKMARK_FIRST + int(g.bookmarks.size())) {
        const auto& bookmark = g.bookmarks[std::size_t(command - ID_BOOKMARK_FIRST)];
        g.dropped_items.clear();
        for (const string_ptr& folder : bookmark->folders)
            g.dropped_items.push_back(folder);
        QCoreApplication::postEvent(this, new private_message_event(WM_APP_PROCESS_DROP_LIST));
        return true;
    }
    switch (command) {
    case ID_HELP:
        open_help();
        return true;
    case ID_SKIN_CONSOLE:
        // The skin debug console opens only while a skin is applied and no job works.
        if (g.skin_applied && !g.job.working())
            open_skin_console(this);
        return true;
    case ID_MINIMIZE_TO_TRAY:
        tray_.minimize_to_tray();
        return true;
    case ID_OPEN_QUENDERLOCK:
        tray_.restore_from_tray();
        return true;
    case ID_STOP_JOB:
        g.job.RequestStop();
        update();
        return true;
    case ID_QUIT:
        close();
        return true;
    default:
        return false;
    }
}

void main_window::open_help()
{
    ::open_help(this, help_contents);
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

// --- The log ---------------------------------------------------------------------------------

batch_log main_window::program_log()
{
    globals_singleton& g = globals();
    return batch_log{g.job.log_items(), g.job.statistics(), g.total_size_text, g.last_options};
}

void main_window::ask_about_log()
{
    ask_view_log(program_log(), this);
}

void main_window::ask_pending_log_question()
{
    globals_singleton& g = globals();
    if (!g.log_question_pending || in_tray())
        return;
    g.log_question_pending = false;
    bring_to_foreground();
    ask_about_log();
}

void main_window::open_log_viewer(int mode)
{
    show_log_viewer(program_log(), mode, this);
}

// --- Drops and jobs -------------------------------------------------------------------------

void main_window::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        e->acceptProposedAction();
}

void main_window::dropEvent(QDropEvent* e)
{
    const QByteArray uri_list = e->mimeData()->data(QStringLiteral("text/uri-list"));
    e->acceptProposedAction();
    // Handled once the drag has ended, so the program the files came from is not kept waiting
    // while the password is asked for.
    QCoreApplication::postEvent(this, new drop_files_event(uri_list.toStdString()));
}

void main_window::on_drop(drop_files_event& drop)
{
    globals_singleton& g = globals();
    // The open dialog's items stay as they are: the new ones follow as the next job.
    if (g.password_dialog_open) {
        held_.hold(drop, this);
        return;
    }
    bring_to_foreground();
    if (g.job.working()) {
        msgbox(this, load_string(IDS_BUSY_WORKING), QString(), mb::ok | mb::icon_warning);
        return;
    }
    g.dropped_items.clear();
    const bool added = drop.is_uri_list() ? parse_drop_items(std::string_view(drop.uri_list()), g.dropped_items)
                                          : parse_drop_items(std::move(drop.block()), g.dropped_items);
    if (added)
        start_job();
}

void main_window::on_open_arguments()
{
    globals_singleton& g = globals();
    if (g.password_dialog_open) {
        drop_files_event arguments(build_drop_block(g.command_line_items));
        held_.hold(arguments, this);
        return;
    }
    if (g.job.working()) {
        msgbox(this, load_string(IDS_BUSY_WORKING), QString(), mb::ok | mb::icon_warning);
        return;
    }
    private_message_event activate(WM_APP_ACTIVATE);
    QCoreApplication::sendEvent(this, &activate);
    g.dropped_items = g.command_line_items;
    QCoreApplication::postEvent(this, new drop_files_event(build_drop_block(g.command_line_items)));
}

void main_window::on_process_drop_list()
{
    globals_singleton& g = globals();
    if (g.password_dialog_open)
        return;
    if (g.job.working()) {
        msgbox(this, load_string(IDS_BUSY_WORKING), QString(), mb::ok | mb::icon_warning);
        return;
    }
    g.rebuild_file_list();
    start_job();
}

void main_window::start_job()
{
    globals_singleton& g = globals();
    if (g.skin_applied && g.skin_console_open && !g.password_dialog_open) {
        msgbox(this, load_string(IDS_SKIN_CONSOLE_OPEN), QString(), mb::ok | mb::icon_warning);
        return;
    }
    if (g.password_dialog_open)
        return;

    g.password_dialog_open = true;
    bring_to_foreground();
    setFocus();
    int result = CDialogVN::IDCANCEL;
    {
        // Owned by this window, as a dialog without a parent is by the program's main window:
        // it stays above the window even while that one is topmost.
        CSelectPasswordDlg dialog(select_password_host_for(g), this);
        result = dialog.DoModal();
        if (result == CDialogVN::IDOK && !apply_select_password(dialog, g)) {
            msgbox(this, QStringLiteral("Unable to start: no secure memory could be had for the password."),
                   QString(), mb::ok | mb::icon_error);
            result = CDialogVN::IDCANCEL;
        }
    }
    g.password_dialog_open = false;

    if (result != CDialogVN::IDOK) {
        g.dropped_items.clear();
        held_.release(this);
        return;
    }
    has_current_item_ = false;
    current_item_size_text_.clear();
    if (!g.start_batch(bridge_)) {
        msgbox(this, QStringLiteral("Unable to start: no secure memory could be had for the key."), QString(),
               mb::ok | mb::icon_error);
        g.dropped_items.clear();
        g.job_file_list.clear();
        held_.release(this);
        return;
    }
    animator_.animate(animation_interval_ms, varn32::animator::without_end);
    g.display_state = display_current_file;
    tray_.job_started();
    update();
}

void main_window::on_job_event(const codec::job_event& record)
{
    globals_singleton& g = globals();
    // The worker waits while this runs: its fields can be read safely here, and only here.
    has_current_item_ = g.job.current_item_index() >= 0;
    current_item_size_text_ = g.job.current_item_size_text();
    switch (record.code) {
    case codec::event_file_start:
        g.event_file_name = record.text ? QString::fromUtf16(record.text) : QString();
        break;
    case codec::event_file_progress:
        g.current_percent = record.number;
        break;
    case codec::event_overall_progress:
        g.overall_percent = record.number;
        break;
    case codec::event_batch_complete:
        g.note_batch_complete();
        break;
    case codec::event_batch_end:
        end_of_job();
        break;
    default:
        break;
    }
    update();
}

void main_window::end_of_job()
{
    globals_singleton& g = globals();
    g.current_percent = -1;
    g.overall_percent = -1;
    g.display_state = display_idle;
    has_current_item_ = false;
    current_item_size_text_.clear();
    animator_.stop_anim(true);
    // Its commands mean nothing once the job has ended.
    if (working_menu_)
        working_menu_->close();
    // A window in the tray blinks there and asks about the log once it is back.
    if (!tray_.job_ended())
        QCoreApplication::postEvent(this, new private_message_event(WM_APP_JOB_DONE_VISIBLE));
    if (g.options.clear_password)
        g.options.password.Zero();
    const bool had_errors = g.job.statistics().errors > 0;
    // Still inside the last event: the worker is joined by the next batch or at the program's end.
    g.job.ReleaseThreadHandle();
    g.job_file_list.clear();
    g.dropped_items.clear();
    play_end_of_job_sound(sound_options_from(g.options), had_errors);
    // Held drops follow once the log question is answered, or at once when none is asked now.
    if (g.log_question_pending)
        held_.release(this);
}

void main_window::end_job_for_exit()
{
    globals_singleton& g = globals();
    // A delivery under way is let go unrun, and the stop asks nothing.
    bridge_.detach();
    g.job.RequestStop();
    g.job.Wait();
    timers_.kill(TIMER_STATUS_ROTATION);
    animator_.stop_anim(false);
    g.display_state = display_idle;
}

// --- Timers, moving, painting ---------------------------------------------------------------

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
        const globals_singleton& g = globals();
        if (g.job.working()) {
            show_working_menu(e->globalPosition().toPoint());
        } else if (g.options_window_open || g.skin_console_open) {
            // Nothing else opens while one of them is open.
        } else if (e->modifiers() & Qt::ShiftModifier) {
            show_bookmark_menu(this, e->globalPosition().toPoint());
        } else if (e->modifiers() & Qt::ControlModifier) {
            open_log_viewer(CLogViewerDlg::mode_on_request);
        } else {
            run_options_window(this, {[this] { apply_always_on_top(); }, {}});
        }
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
    const globals_singleton& g = globals();
    if (g.skin_applied) {
        paint_skinned_window();
        return;
    }
    // All painting goes to the back buffer first, then to the window in one piece.
    QPixmap back_buffer(client_size());
    {
        QPainter painter(&back_buffer);
        classic_view view;
        view.client = client_size();
        view.display_state = g.display_state.load();
        view.current_percent = g.current_percent;
        view.overall_percent = g.overall_percent;
        view.status_text = status_text();
        view.event_file_name = g.event_file_name;
        view.animation = &animator_;
        paint_classic(painter, view);
    }
    QPainter painter(this);
    paint_frame(painter);
    painter.drawPixmap(client_rect().topLeft(), back_buffer);
}

void main_window::paint_skinned_window()
{
    const globals_singleton& g = globals();
    QPixmap back_buffer(g.skin.get_bmp_w(), g.skin.get_bmp_h());
    {
        QPainter painter(&back_buffer);
        skinned_view view;
        view.skin = &g.skin;
        view.attributes = &g.skin_attributes;
        view.display_state = g.display_state.load();
        view.current_percent = g.current_percent;
        view.overall_percent = g.overall_percent;
        view.status_text = status_text();
        view.event_file_name = g.event_file_name;
        view.console_open = g.skin_console_open;
        paint_skinned(painter, view);
    }
    QPainter(this).drawPixmap(0, 0, back_buffer);
}

void main_window::paint_frame(QPainter& painter) const
{
    // The raised sizing frame of a classic window: light and white edges at the top and left,
    // grey and dark ones at the bottom and right, the face colour between.
    const QRect r = rect();
    painter.fillRect(r, QColor(212, 208, 200));
    const auto edge = [&painter](const QRect& box, const QColor& light, const QColor& dark) {
        painter.setPen(light);
        painter.drawLine(box.topLeft(), box.topRight() - QPoint(1, 0));
        painter.drawLine(box.topLeft(), box.bottomLeft() - QPoint(0, 1));
        painter.setPen(dark);
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
    };
    edge(r, QColor(212, 208, 200), QColor(64, 64, 64));
    edge(r.adjusted(1, 1, -1, -1), Qt::white, QColor(128, 128, 128));
}

// --- Menus and closing ----------------------------------------------------------------------

void main_window::show_working_menu(const QPoint& global_pos)
{
    std::unique_ptr<QMenu> menu(load_menu_popup(IDR_WORKING_MENU, 0, this));
    if (!menu)
        return;
    const std::pair<int, int> bitmaps[] = {{ID_MINIMIZE_TO_TRAY, IDB_MENU_TO_TRAY}, {ID_STOP_JOB, IDB_MENU_STOP}};
    for (const auto& [command, bitmap] : bitmaps) {
        QAction* item = find_menu_command(menu.get(), command);
        if (item && item->isEnabled())
            item->setIcon(QIcon(globals().menu_item_bitmap(bitmap)));
    }
    QAction* first = menu->actions().value(0);
    auto* title = new QAction(QString::fromUtf16(program_version_text), menu.get());
    title->setData(0);
    menu->insertAction(first, title);
    menu->setDefaultAction(title);
    menu->insertSeparator(first);
    working_menu_ = menu.get();
    track_popup_menu(menu.get(), global_pos, this);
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
