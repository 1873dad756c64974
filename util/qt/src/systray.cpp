/*
 * Manages a window's tray presence: init loads the tray icon (from an icon or a masked bitmap) and
 * the popup menu, minimize hides the window behind a tray icon (or minimises it to the task bar
 * when no tray exists) and restore brings it back. Tray clicks are posted to the window as
 * tray_notify_event and handled later by systray_event_handler, which restores the window or opens
 * the menu, whose chosen command goes to command_handler_. animate runs a reused QTimer whose
 * ticks step through anim_icons_ until duration_ has passed, then stop_anim puts normal_icon_
 * back. Icon changes only take effect while minimized_ is set, and now() supplies the 32-bit
 * millisecond ticks used for timing.
 */
#include "varn32qt/systray.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFrame>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "varn32qt/resources.h"

namespace varn32 {

namespace {

// The tray icons are made from 16 x 16 bitmaps whose mask-coloured pixels are transparent.
QIcon icon_from_bitmap(int id, colorref mask)
{
    const QPixmap bitmap = load_bitmap(id);
    if (bitmap.isNull())
        return {};
    return QIcon(make_transparent(bitmap, mask));
}

// Linear interpolation of each edge: t = 0 gives from and t = 1 gives to; for example left 0 to
// 100 at t = 0.5 gives 50, with int() truncating toward zero.
QRect between(const QRect& from, const QRect& to, double t)
{
    const auto mix = [t](int a, int b) { return a + int((b - a) * t); };
    return QRect(QPoint(mix(from.left(), to.left()), mix(from.top(), to.top())),
                 QPoint(mix(from.right(), to.right()), mix(from.bottom(), to.bottom())));
}

} // namespace

systray::systray() = default;

systray::~systray()
{
    // Stopping the timer first means no timeout can reach the lambda that captures this.
    if (qtimer_)
        qtimer_->stop();
}

// Returns false when the icon or the menu cannot be loaded, leaving the fields set so far in
// place; the window classes are only stored here.
bool systray::init(QWidget* window, std::uint32_t icon_id, std::uint32_t bitmap_id, colorref mask, int menu_id,
                   int default_command, const QString& tooltip, const QString& shell_window_class,
                   const QString& notify_window_class)
{
    tooltip_ = tooltip.left(tooltip_limit);
    shell_window_class_ = shell_window_class;
    notify_window_class_ = notify_window_class;
    window_ = window;
    if (bitmap_id == no_resource) {
        normal_icon_ = load_icon(int(icon_id));
        icon_from_bitmap_ = false;
    } else {
        normal_icon_ = icon_from_bitmap(int(bitmap_id), mask);
        icon_from_bitmap_ = true;
    }
    if (normal_icon_.isNull())
        return false;
    menu_.reset(load_menu_popup(menu_id, 0, nullptr));
    if (!menu_)
        return false;
    // The action carrying default_command becomes the menu's default action; when none carries it,
    // there is simply no default.
    if (QAction* preferred = find_menu_command(menu_.get(), default_command))
        menu_->setDefaultAction(preferred);
    return true;
}

void systray::minimize(bool no_animation)
{
    if (!window_)
        return;
    const bool tray = tray_available();
    // The zoom runs before the window is hidden so that frameGeometry still describes the visible
    // window; tray_rect has no placed icon yet at this point, so it estimates from the screen.
    if (!no_animation && window_animations_on())
        zoom(window_->frameGeometry(), tray_rect());
    if (tray) {
        window_->hide();
        enable_icon(true);
        on_task_bar_ = false;
    } else {
        // No tray on this desktop: the task bar keeps the window within reach.
        window_->showMinimized();
        on_task_bar_ = true;
    }
    minimized_ = true;
}

void systray::restore(bool no_animation)
{
    if (!window_)
        return;
    // The zoom runs before enable_icon(false) deletes the icon object, so tray_rect can still use
    // the icon's real geometry.
    if (!no_animation && window_animations_on())
        zoom(tray_rect(), window_->frameGeometry());
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
    enable_icon(false);
    // minimized_ is still true here, so stop_anim resets shown_icon_ to the normal icon; with
    // icon_ already gone, nothing further is drawn.
    stop_anim();
    window_->setFocus();
    minimized_ = false;
    on_task_bar_ = false;
}

void systray::enable_icon(bool on)
{
    if (!window_ || normal_icon_.isNull())
        return;
    if (!on) {
        // Deleting the icon object takes its window out of the tray at once.
        icon_.reset();
        return;
    }
    // Each time the icon is shown, it starts from the normal icon and full tooltip, whatever an
    // animation last set.
    ensure_icon_object();
    shown_icon_ = normal_icon_;
    icon_->setIcon(normal_icon_);
    icon_->setToolTip(tooltip_);
    icon_->show();
}

void systray::ensure_icon_object()
{
    if (icon_)
        return;
    // Created lazily and deleted by enable_icon(false), so the activated connection is made again
    // for each new icon object.
    icon_ = std::make_unique<QSystemTrayIcon>();
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        unsigned mouse_event = 0;
        switch (reason) {
        case QSystemTrayIcon::DoubleClick:
            mouse_event = left_double_click;
            break;
        case QSystemTrayIcon::Context:
            mouse_event = right_button_up;
            break;
        case QSystemTrayIcon::Trigger:
            mouse_event = 514;   // left button up
            break;
        // Other activation reasons, such as a middle click, are dropped.
        default:
            return;
        }
        // Posting defers handling to the window's event loop instead of acting inside the tray
        // icon's signal.
        if (window_)
            QCoreApplication::postEvent(window_, new tray_notify_event(0, mouse_event));
    });
}

void systray::open_menu()
{
    if (!menu_)
        return;
    if (window_ && window_->isVisible()) {
        window_->raise();
        window_->activateWindow();
    }
    // The triggered signal also reports items chosen without a click on the menu itself.
    QAction* chosen = nullptr;
    const QMetaObject::Connection seen =
        QObject::connect(menu_.get(), &QMenu::triggered, menu_.get(), [&chosen](QAction* action) { chosen = action; });
    if (QAction* returned = menu_->exec(QCursor::pos()))
        chosen = returned;
    // The lambda holds a reference to the local chosen, so the connection must be removed before
    // the function returns.
    QObject::disconnect(seen);
    if (!chosen || chosen->isSeparator())
        return;
    // The command is the integer stored in the action's data; 0 means no command and is ignored.
    const int command = chosen->data().toInt();
    if (command != 0 && command_handler_)
        command_handler_(command);
}

void systray::systray_event_handler(std::uintptr_t /*parameter*/, unsigned mouse_event)
{
    // Any other mouse event, including the single-click left-button-up, is ignored here.
    if (mouse_event == left_double_click)
        restore(false);
    else if (mouse_event == right_button_up)
        open_menu();
}

void systray::set_anim_icons(const std::vector<int>& ids, bool from_bitmaps, colorref mask)
{
    anim_icons_.clear();
    icons_from_bitmaps_ = from_bitmaps;
    for (int id : ids) {
        // Icons that fail to load are left out, so step indices cover only the loaded ones.
        QIcon icon = from_bitmaps ? icon_from_bitmap(id, mask) : load_icon(id);
        if (!icon.isNull())
            anim_icons_.push_back(std::move(icon));
    }
}

bool systray::animate(unsigned interval_ms, std::uint32_t duration_ms)
{
    // Stopping first also resets the icon to normal_icon_, so a restarted animation begins from a
    // known state.
    stop_anim();
    step_ = 0;
    start_ = now();
    duration_ = duration_ms;
    // The timer is made once and reused; a tick_handler_, when set, replaces the built-in handler.
    if (!qtimer_) {
        qtimer_ = std::make_unique<QTimer>();
        QObject::connect(qtimer_.get(), &QTimer::timeout, [this] {
            if (tick_handler_)
                tick_handler_();
            else
                systray_anim_timer_handler(anim_timer_id, 0, nullptr);
        });
    }
    qtimer_->start(int(interval_ms));
    // timer_ holds anim_timer_id only while the timer really runs, which is what the handler later
    // checks ids against.
    timer_ = qtimer_->isActive() ? anim_timer_id : 0;
    return timer_ != 0;
}

void systray::stop_anim()
{
    if (timer_ && qtimer_)
        qtimer_->stop();
    timer_ = 0;
    set_icon(normal_icon_, nullptr);
}

int systray::systray_anim_timer_handler(unsigned id, std::uintptr_t /*parameter*/, const QString* text)
{
    // Returns 1 for a stopped animation or another timer's id, 0 when the tick was handled.
    if (timer_ == 0 || id != timer_)
        return 1;
    // Unsigned difference: right across a wrap of the tick count.
    if (duration_ == without_end || std::uint32_t(now() - start_) <= duration_)
        step_anim(text);
    else
        stop_anim();
    return 0;
}

void systray::step_anim(const QString* text)
{
    if (anim_icons_.empty())
        return;
    // The index is advanced before use, so with 3 icons the frames run 1, 2, 0, 1, and so on.
    if (++step_ >= anim_icons_.size())
        step_ = 0;
    set_icon(anim_icons_[step_], text);
}

void systray::set_icon(const QIcon& icon, const QString* text)
{
    // Outside the minimised state nothing changes, not even shown_icon_; a null text keeps the
    // current tooltip.
    if (!minimized_ || !window_ || normal_icon_.isNull())
        return;
    shown_icon_ = icon;
    if (!icon_)
        return;
    icon_->setIcon(icon);
    if (text)
        icon_->setToolTip(text->left(tooltip_limit));
}

bool systray::tray_available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool systray::window_animations_on()
{
    return QApplication::isEffectEnabled(Qt::UI_General) && QApplication::isEffectEnabled(Qt::UI_AnimateMenu);
}

QRect systray::tray_rect() const
{
    // The icon's real geometry is used when the platform reports one; otherwise the tray is
    // guessed from the screen layout.
    if (icon_ && icon_->isVisible()) {
        const QRect placed = icon_->geometry();
        if (placed.isValid() && !placed.isEmpty())
            return placed;
    }
    QScreen* screen = window_ && window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect full = screen->geometry();
    const QRect work = screen->availableGeometry();
    // A panel shows as the strip between the screen and its work area; its tray end is the
    // bottom of a side panel and the right of a top or bottom one.
    if (work.left() > full.left())
        return QRect(QPoint(full.left(), full.bottom() - 100), QPoint(work.left() - 1, full.bottom() - 16));
    if (work.right() < full.right())
        return QRect(QPoint(work.right() + 1, full.bottom() - 100), QPoint(full.right(), full.bottom() - 16));
    if (work.top() > full.top())
        return QRect(QPoint(full.right() - 100, full.top()), QPoint(full.right() - 16, work.top() - 1));
    if (work.bottom() < full.bottom())
        return QRect(QPoint(full.right() - 100, work.bottom() + 1), QPoint(full.right() - 16, full.bottom()));
    // With no panel strip at all, a 150 x 30 box in the bottom-right corner of the work area is
    // used.
    return QRect(work.right() - 149, work.bottom() - 29, 150, 30);
}

void systray::zoom(const QRect& from, const QRect& to) const
{
    // An empty rectangle at either end skips the animation entirely.
    if (from.isEmpty() || to.isEmpty())
        return;
    // A caption-coloured outline that shrinks or grows between the window and the tray, the
    // way the window system draws its own minimise animation; it takes a fifth of a second.
    QFrame outline(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    outline.setAttribute(Qt::WA_TransparentForMouseEvents);
    outline.setAttribute(Qt::WA_ShowWithoutActivating);
    outline.setFrameStyle(QFrame::Box | QFrame::Plain);
    outline.setLineWidth(2);
    QPalette colours = outline.palette();
    colours.setColor(QPalette::WindowText, QColor(10, 36, 106));
    colours.setColor(QPalette::Window, QColor(166, 202, 240));
    outline.setPalette(colours);
    outline.setAutoFillBackground(true);
    constexpr int steps = 8;
    // Nine frames, from i = 0 to 8, with t running from 0 to 1; the loop blocks the caller while
    // it runs.
    for (int i = 0; i <= steps; ++i) {
        outline.setGeometry(between(from, to, double(i) / steps));
        outline.show();
        // User input is held back so clicks cannot reach the application mid-animation; the
        // outline is a local object, so it disappears when the function returns.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(25);
    }
}

std::uint32_t systray::now() const
{
    // A ticks_ function, when set, replaces the clock entirely.
    if (ticks_)
        return ticks_();
    // Started on the first call and shared by every systray object; the value wraps after 2^32 ms,
    // about 49.7 days.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return std::uint32_t(clock.elapsed());
}

} // namespace varn32
