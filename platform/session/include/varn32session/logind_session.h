#pragma once

#include <QDBusConnection>
#include <QString>

// The login session this program runs in, as logind keeps it: found once at start-up, asked
// again when a termination signal arrives, so that a signal sent because the session is being
// closed is told from one sent for any other reason.
class logind_session {
public:
    // The session named by XDG_SESSION_ID, or the one logind gives this process; none when
    // logind cannot be reached or knows of no session for it.
    static logind_session find(const QDBusConnection& system_bus);

    bool known() const { return !path_.isEmpty(); }
    const QString& object_path() const { return path_; }

    // Whether the session is ending: its State is "closing", or logind no longer knows it. A
    // session that was never known, or a logind that does not answer, is not ending.
    bool closing(const QDBusConnection& system_bus) const;

    // Whether logind prepares the machine's shutdown or restart (its PreparingForShutdown).
    static bool machine_shutting_down(const QDBusConnection& system_bus);

private:
    QString path_;
};
