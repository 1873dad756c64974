/*
 * Asks logind on the system bus which session this process belongs to and later whether that
 * session or the machine is going down. find stores only the session's object path. closing and
 * machine_shutting_down each read one property through org.freedesktop.DBus.Properties.Get, and
 * when the bus cannot be reached they read as not ending. A failed State read counts as closing
 * only when the error says the session is gone.
 */
#include "varn32session/logind_session.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <unistd.h>

#include "varn32session/logind_names.h"

namespace {

// Errors by which logind says the session is not (or no longer) there.
bool session_gone(const QDBusError& error)
{
    const QString name = error.name();
    // Besides logind's own NoSuchSession, the bus's generic errors for a missing object, method or
    // interface also count as the session being gone.
    return name == QStringLiteral("org.freedesktop.login1.NoSuchSession") ||
           name == QStringLiteral("org.freedesktop.DBus.Error.UnknownObject") ||
           name == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod") ||
           name == QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
}

} // namespace

logind_session logind_session::find(const QDBusConnection& bus)
{
    logind_session session;
    if (!bus.isConnected())
        return session;
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    QDBusMessage call;
    // XDG_SESSION_ID is tried first; asking by process id is used only when it is unset or empty.
    if (!id.isEmpty()) {
        call = QDBusMessage::createMethodCall(logind::service, logind::path, logind::manager_interface, QStringLiteral("GetSession"));
        call << id;
    } else {
        call = QDBusMessage::createMethodCall(logind::service, logind::path, logind::manager_interface,
                                              QStringLiteral("GetSessionByPID"));
        // GetSessionByPID takes an unsigned 32-bit id, hence the cast from pid_t.
        call << uint(::getpid());
    }
    const QDBusReply<QDBusObjectPath> reply = bus.call(call);
    if (reply.isValid())
        session.path_ = reply.value().path();
    return session;
}

namespace {

QDBusReply<QDBusVariant> get_property(const QDBusConnection& bus, const QString& path, const QString& interface,
                                      const QString& name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(logind::service, path,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << interface << name;
    return bus.call(get);
}

} // namespace

bool logind_session::machine_shutting_down(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return false;
    const QDBusReply<QDBusVariant> reply = get_property(bus, logind::path, logind::manager_interface,
                                                        QStringLiteral("PreparingForShutdown"));
    // A failed call reads as not shutting down.
    return reply.isValid() && reply.value().variant().toBool();
}

bool logind_session::closing(const QDBusConnection& bus) const
{
    if (!known() || !bus.isConnected())
        return false;
    const QDBusReply<QDBusVariant> reply = get_property(bus, path_, logind::session_interface, QStringLiteral("State"));
    // Other errors, such as a timeout, give false, so only a clear sign that the session is gone
    // makes it closing.
    if (!reply.isValid())
        return session_gone(reply.error());
    // Only the exact state "closing" counts; states such as "active" or "online" are not ending.
    return reply.value().variant().toString() == QStringLiteral("closing");
}
