#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <functional>

#include "program/session_end_kind.h"

class QSessionManager;

// The program's part in the end of the desktop session. Where a session manager asks (X11
// session management), its query before the session ends becomes a log-off query. Otherwise
// logind tells of a shutdown or restart through PrepareForShutdown: the program holds a "delay"
// inhibitor lock from the start, so it hears of it in time, and a "block" lock while the
// encrypt-on-exit list has folders to encrypt at shutdown, so the system does not go down
// before they are encrypted.
//
// query(end kind) answers whether the session may end now (log off or shut down); it sets
// session_end_mode first. One watch exists per program.
class session_end_watch : public QObject {
    Q_OBJECT
public:
    using query_function = std::function<bool(session_end_kind end)>;

    explicit session_end_watch(query_function query, QObject* parent = nullptr);
    ~session_end_watch() override;

    // Whether a session manager takes part (then logind is not asked for locks).
    bool has_session_manager() const { return has_session_manager_; }
    bool holds_delay_lock() const { return delay_lock_.isValid(); }
    bool holds_block_lock() const { return block_lock_.isValid(); }

    // Takes or drops the "block" lock by whether the list has folders for shut down.
    void set_block(bool needed);
    // The program is about to end the session itself: its own request must not wait for it.
    void release_locks();

    // The system asks whether the session may end (log off or shut down): both the session
    // manager's query and logind's announcement come here. False refuses for now.
    bool query_end_session(session_end_kind end);

    // The watch of this program, or nullptr.
    static session_end_watch* instance();

private slots:
    void on_prepare_for_shutdown(bool start);

private:
    void on_commit_data(QSessionManager& manager);
    bool take_lock(const char* mode, const QString& why, QDBusUnixFileDescriptor& lock);

    query_function query_;
    bool has_session_manager_ = false;
    bool asking_ = false;
    QDBusUnixFileDescriptor delay_lock_;
    QDBusUnixFileDescriptor block_lock_;
};

// The session's end: log off when the log-off flag (0x80000000) is set, else shut down.
session_end_kind session_end_type(unsigned flags);
