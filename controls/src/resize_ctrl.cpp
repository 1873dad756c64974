/*
 * Moves and resizes registered child widgets of a parent as the parent changes size. Each entry
 * holds four percentages, for how much of the width and height change goes to its x, y, width and
 * height. An event filter on the parent passes every Resize to follow. follow works from the
 * difference to the last seen size and keeps per-entry remainders, so rounding and clipped sizes
 * are made up on later resizes. An optional size grip is kept in the bottom-right corner.
 */
#include "varn32ctrl/resize_ctrl.h"

#include <QEvent>
#include <QResizeEvent>
#include <QSizeGrip>

#include "varn32ctrl/dialog_template.h"

CResizeCtrl::CResizeCtrl(QWidget* parent)
    : QObject(parent), parent_(parent), last_size_(parent->size())
{
    parent_->installEventFilter(this);
}

CResizeCtrl::~CResizeCtrl() = default;

bool CResizeCtrl::Add(int id, int left, int top, int width, int height)
{
    return Add(find_control(parent_, id), left, top, width, height);
}

bool CResizeCtrl::Add(QWidget* control, int left, int top, int width, int height)
{
    if (!control)
        return false;
    entry e;
    e.control = control;
    e.shares = {left, top, width, height};
    entries_.push_back(e);
    return true;
}

void CResizeCtrl::SetGripEnabled(bool enabled)
{
    grip_enabled_ = enabled;
    if (enabled && !grip_)
        grip_ = new QSizeGrip(parent_);
    if (grip_) {
        grip_->setVisible(enabled);
        place_grip();
    }
}

void CResizeCtrl::SetMinimumTrackingSize()
{
    // The current size becomes the minimum, so this must be called once the parent is at its
    // smallest intended size.
    minimum_ = parent_->size();
    parent_->setMinimumSize(minimum_);
}

int CResizeCtrl::share_of(int delta, int share, int& carried)
{
    // The remainder carries into the next call. With a difference of 3 at 50%, the total is 150,
    // giving 1 with 50 carried. The next 3 gives 200, which is 2 with 0 carried. Integer division
    // truncates toward zero, so shrinking carries negative remainders.
    const int total = delta * share + carried;
    carried = total % 100;
    return total / 100;
}

bool CResizeCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent_ && event->type() == QEvent::Resize)
        follow(static_cast<QResizeEvent*>(event)->size());
    // The event is passed on, so the parent still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void CResizeCtrl::follow(const QSize& new_size)
{
    const int dx = new_size.width() - last_size_.width();
    const int dy = new_size.height() - last_size_.height();
    last_size_ = new_size;
    if (dx == 0 && dy == 0)
        return;

    // Every control is placed before anything is drawn again; a hidden parent is not drawn.
    const bool visible = parent_->isVisible();
    if (visible)
        parent_->setUpdatesEnabled(false);
    for (entry& e : entries_) {
        if (!e.control)
            continue;
        QRect g = e.control->geometry();
        const int move_x = share_of(dx, e.shares[0], e.carried[0]);
        const int move_y = share_of(dy, e.shares[1], e.carried[1]);
        int width = g.width() + share_of(dx, e.shares[2], e.carried[2]);
        int height = g.height() + share_of(dy, e.shares[3], e.carried[3]);
        // A size cannot go below 0: what is cut off is carried, to be given back first.
        if (width < 0) {
            // The clipped pixels are carried as a negative remainder. At 100% with −500 carried, a
            // growth of 8 gives 300 / 100 = 3, so the first 5 pixels only repay what was cut.
            e.carried[2] += width * 100;
            width = 0;
        }
        if (height < 0) {
            e.carried[3] += height * 100;
            height = 0;
        }
        e.control->setGeometry(g.x() + move_x, g.y() + move_y, width, height);
    }
    place_grip();
    if (visible) {
        parent_->setUpdatesEnabled(true);
        parent_->update();
    }
}

void CResizeCtrl::place_grip()
{
    if (!grip_)
        return;
    const QSize hint = grip_->sizeHint();
    grip_->setGeometry(parent_->width() - hint.width(), parent_->height() - hint.height(), hint.width(),
                       hint.height());
    // Raising keeps the grip above any control that grew into the corner.
    grip_->raise();
}
