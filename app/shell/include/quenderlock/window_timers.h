#pragma once

#include <QObject>
#include <map>

// A window's timers by the program's own numbers (1 status rotation, 2 quick-restore re-arm, ...):
// setting a running timer again restarts it with the new interval, as the program expects.
class window_timers {
public:
    explicit window_timers(QObject* owner) : owner_(owner) {}

    void set(int id, int interval_ms);
    void kill(int id);
    bool running(int id) const { return by_id_.count(id) != 0; }
    // The program's number of a Qt timer of the owner, or 0 when it is none of ours.
    int id_of(int qt_timer_id) const;

private:
    QObject* owner_;
    std::map<int, int> by_id_;   // program number -> Qt timer id
};
