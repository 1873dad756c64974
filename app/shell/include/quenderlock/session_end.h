#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <functional>

#include "program/session_end_kind.h"
#include "varn32session/logind_session.h"

class QSessionManager;
class gnome_session_client;

// The program's part in the end of the desktop session and of the machine.
// - Log off: where the desktop's session manager speaks org.gnome.SessionManager the program is
//   its client: asked to end, it runs the list's log-off folders at once while it holds an
//   inhibitor of logging off, and answers when they are done. Otherwise X session management's
//   query before the session ends becomes a log-off query. Only one of them drives a run.
// - Shut down: logind tells of it through PrepareForShutdown, whether or not a session manager
//   takes part: the program holds a "delay" inhibitor lock from the start, so it hears of it in
//   time, and a "block" lock while the list has folders for shutting down.
// - Signals: SIGTERM or SIGHUP while this logind session is closing (or gone) is the session's
//   end: the folders for it run before the program ends.
//
// query(end kind) answers whether the session may end now (log off or shut down); it sets
// session_end_mode first. One watch exists per program.
class session_end_watch : public QObject {
    Q_OBJECT
public:
    using query_function = std::function<bool(session_end_kind end)>;

    explicit session_end_watch(query_function query, QObject* parent = nullptr);
    ~session_end_watch() override;

    // Whether a session manager takes part (the desktop's over D-Bus, or X session management).
    bool has_session_manager() const { return has_session_manager_; }
    // Whether the desktop's session manager over D-Bus drives the log-off run.
    bool desktop_client_registered() const;
    bool holds_delay_lock() const { return delay_lock_.isValid(); }
    bool holds_block_lock() const { return block_lock_.isValid(); }

    // Takes or drops the "block" lock by whether the list has folders for shut down.
    void set_block(bool needed);
    // The program is about to end the session itself: its own request must not wait for it.
    void release_locks();

    // The system asks whether the session may end (log off or shut down): both the session
    // manager's query and logind's announcement come here. False refuses for now.
    bool query_end_session(session_end_kind end);

    // A termination signal: while the session closes the list's folders for that end run first.
    // The program then ends (unless a run window is open: that run ends it).
    void on_termination_signal(int signal_number);

    // What in this session sees that end, as a short text ("session manager, user service");
    // empty when nothing does.
    QString coverage(session_end_kind end) const;

    // The watch of this program, or nullptr.
    static session_end_watch* instance();

private slots:
    void on_prepare_for_shutdown(bool start);

private:
    void on_commit_data(QSessionManager& manager);
    void on_desktop_query();
    void on_desktop_end();
    void run_for_desktop();
    bool take_lock(const char* mode, const QString& why, QDBusUnixFileDescriptor& lock);

    query_function query_;
    bool has_session_manager_ = false;
    bool asking_ = false;
    gnome_session_client* desktop_ = nullptr;
    bool desktop_run_ = false;        // the desktop's log-off run is open
    bool desktop_end_pending_ = false; // the desktop said the session ends while it ran
    logind_session session_;
    QDBusUnixFileDescriptor delay_lock_;
    QDBusUnixFileDescriptor block_lock_;
};

// The session's end: log off when the log-off flag (0x80000000) is set, else shut down.
session_end_kind session_end_type(unsigned flags);

// A termination signal reached the program: the watch decides, or the program ends.
void end_on_signal(int signal_number);
