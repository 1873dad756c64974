#pragma once

#include <QPixmap>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "varn32qt/export.h"

class QPainter;
class QTimer;
class QWidget;

namespace varn32 {

// Steps through a list of bitmaps on a timer and draws the current one into its window.
// The timer is the animator's own (its number is always 16); each tick runs
// animator_anim_timer_handler(16, 0), which the owner may also call itself.
class VARN32QT_API animator {
public:
    static constexpr unsigned anim_timer_id = 16;
    static constexpr std::uint32_t without_end = 0xFFFFFFFF;

    animator();
    virtual ~animator();
    animator(const animator&) = delete;
    animator& operator=(const animator&) = delete;

    // Remembers the window that is repainted. Always true.
    bool init(QWidget* window);
    // Replaces the frames by the bitmaps of the ids that load; each is drawn width x height.
    // Needs a window.
    void set_anim_bmps(const std::vector<int>& ids, int width, int height);
    // Starts at frame 0, a step every interval_ms, for duration_ms (without_end: until stopped).
    bool animate(unsigned interval_ms, std::uint32_t duration_ms);
    // Stops the timer and goes back to frame 0.
    void stop_anim(bool repaint);
    void step_anim(bool repaint);
    void set_step(unsigned index, bool repaint);
    // Draws the current frame with its top-left corner at (x, y).
    void render(QPainter& painter, int x, int y) const;
    // One tick: 1 when id is not the running timer, else 0 after stepping (or stopping once the
    // duration has passed).
    virtual int animator_anim_timer_handler(unsigned id, std::uintptr_t parameter);
    void enable_auto_invalidate_step(bool flag) { invalidate_on_step_ = flag; }
    void clear();

    unsigned step() const { return step_; }
    std::size_t frame_count() const { return frames_.size(); }
    // 16 while animating, 0 when stopped.
    unsigned running_timer() const { return timer_; }
    // Replaces the millisecond tick count the duration is measured with.
    void set_tick_source(std::function<std::uint32_t()> ticks) { ticks_ = std::move(ticks); }

private:
    void repaint_window();
    std::uint32_t now() const;

    QPointer<QWidget> window_;
    unsigned step_ = 0;
    std::uint32_t start_ = 0;
    std::uint32_t duration_ = 0;
    unsigned timer_ = 0;
    std::unique_ptr<QTimer> qtimer_;
    std::vector<QPixmap> frames_;
    int frame_width_ = 0;
    int frame_height_ = 0;
    bool invalidate_on_step_ = true;
    std::function<std::uint32_t()> ticks_;
};

} // namespace varn32
