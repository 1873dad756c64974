/*
 * Plays a sequence of bitmap frames in a window. Frames are loaded by resource number, a Qt timer
 * advances the current step, and render draws that step's frame, while each step or stop asks the
 * window to repaint. init must come before set_anim_bmps, and render draws nothing until frames
 * are loaded. A running animation stops by itself once its duration has passed, unless the
 * duration is without_end.
 */
#include "varn32qt/animator.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "varn32qt/resources.h"

namespace varn32 {

animator::animator() = default;

animator::~animator()
{
    clear();
}

bool animator::init(QWidget* window)
{
    window_ = window;
    return true;
}

// Does nothing before init. Bitmaps that fail to load are skipped, so step numbers count only the
// frames that loaded.
void animator::set_anim_bmps(const std::vector<int>& ids, int width, int height)
{
    if (!window_)
        return;
    clear();
    frame_width_ = width;
    frame_height_ = height;
    for (int id : ids) {
        QPixmap frame = load_bitmap(id);
        if (!frame.isNull())
            frames_.push_back(std::move(frame));
    }
}

bool animator::animate(unsigned interval_ms, std::uint32_t duration_ms)
{
    // Stopping first resets the step and repaints, so a restart always begins at frame 0.
    stop_anim(true);
    step_ = 0;
    start_ = now();
    duration_ = duration_ms;
    if (!qtimer_) {
        qtimer_ = std::make_unique<QTimer>();
        // The connection is made only when the timer is created, so repeated animate calls do not
        // multiply the ticks.
        QObject::connect(qtimer_.get(), &QTimer::timeout, [this] { animator_anim_timer_handler(anim_timer_id, 0); });
    }
    qtimer_->start(int(interval_ms));
    // timer_ doubles as the running flag: 15 while the timer runs, 0 otherwise. The handler
    // ignores any tick whose id differs.
    timer_ = qtimer_->isActive() ? anim_timer_id : 0;
    return timer_ != 0;
}

void animator::stop_anim(bool repaint)
{
    if (timer_ && qtimer_)
        qtimer_->stop();
    timer_ = 0;
    step_ = 0;
    if (repaint)
        repaint_window();
}

void animator::step_anim(bool repaint)
{
    if (frames_.empty())
        return;
    // Wraps around: with 3 frames the steps go 0, 1, 2, 0.
    if (++step_ >= frames_.size())
        step_ = 0;
    if (repaint)
        repaint_window();
}

void animator::set_step(unsigned index, bool repaint)
{
    if (index >= frames_.size())
        return;
    step_ = index;
    if (repaint)
        repaint_window();
}

void animator::render(QPainter& painter, int x, int y) const
{
    if (frames_.empty())
        return;
    // Only the top-left frame_width_ x frame_height_ part of the frame is drawn, at its own size.
    painter.drawPixmap(QRect(x, y, frame_width_, frame_height_), frames_.at(step_),
                       QRect(0, 0, frame_width_, frame_height_));
}

int animator::animator_anim_timer_handler(unsigned id, std::uintptr_t /*parameter*/)
{
    if (timer_ == 0 || id != timer_)
        return 1;
    // Unsigned difference: right across a wrap of the tick count.
    if (duration_ == without_end || std::uint32_t(now() - start_) <= duration_)
        step_anim(invalidate_on_step_);
    else
        stop_anim(true);
    return 0;
}

void animator::clear()
{
    frames_.clear();
    step_ = 0;
}

void animator::repaint_window()
{
    if (window_)
        window_->update();
}

std::uint32_t animator::now() const
{
    if (ticks_)
        return ticks_();
    // Without a tick source, this counts milliseconds since the first call in the process,
    // truncated to 32 bits, so it wraps about every 49.7 days.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return std::uint32_t(clock.elapsed());
}

} // namespace varn32
