/*
 * Maps the window's timer ids to Qt's: set replaces any timer with the same id, a failed start (Qt
 * id 0) is not recorded, and id_of gives 0 for an unknown id.
 */
#include "quenderlock/window_timers.h"

void window_timers::set(int id, int interval_ms)
{
    kill(id);
    const int qt_id = owner_->startTimer(interval_ms);
    if (qt_id != 0)
        by_id_[id] = qt_id;
}

void window_timers::kill(int id)
{
    const auto it = by_id_.find(id);
    if (it == by_id_.end())
        return;
    owner_->killTimer(it->second);
    by_id_.erase(it);
}

int window_timers::id_of(int qt_timer_id) const
{
    for (const auto& [id, qt_id] : by_id_)
        if (qt_id == qt_timer_id)
            return id;
    return 0;
}
