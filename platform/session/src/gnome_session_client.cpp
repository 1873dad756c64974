/*
 * Talks to org.gnome.SessionManager over the session bus. register_client gets a client object
 * path from the manager and subscribes to that object's four ClientPrivate signals, whose slots
 * only re-emit them as this class's signals. respond needs that path, so it does nothing before
 * registration. Inhibiting is separate: it keeps the cookie the manager returns until uninhibit or
 * the destructor hands it back. The destructor releases the inhibitor first, then unregisters
 * without waiting for a reply.
 */
#include "varn32session/gnome_session_client.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

namespace {

const QString manager_service = QStringLiteral("org.gnome.SessionManager");
const QString manager_path = QStringLiteral("/org/gnome/SessionManager");
const QString manager_interface = QStringLiteral("org.gnome.SessionManager");
const QString client_interface = QStringLiteral("org.gnome.SessionManager.ClientPrivate");

// The inhibitor's flag for logging off.
constexpr uint inhibit_logout = 1;

QDBusMessage manager_call(const QString& method)
{
    return QDBusMessage::createMethodCall(manager_service, manager_path, manager_interface, method);
}

} // namespace

gnome_session_client::gnome_session_client(const QDBusConnection& session_bus, QObject* parent)
    : QObject(parent), bus_(session_bus)
{
}

gnome_session_client::~gnome_session_client()
{
    // Does nothing when no cookie is held, so it is safe to call before any inhibit.
    uninhibit();
    if (registered()) {
        QDBusMessage call = manager_call(QStringLiteral("UnregisterClient"));
        call << QVariant::fromValue(QDBusObjectPath(client_path_));
        // NoBlock: the destructor does not wait for the manager's answer.
        bus_.call(call, QDBus::NoBlock);
    }
}

bool gnome_session_client::register_client(const QString& app_id)
{
    if (registered())
        return true;
    // On an error isServiceRegistered yields a reply whose value() is false, so an unreachable bus
    // counts as no manager.
    if (!bus_.isConnected() || !bus_.interface() || !bus_.interface()->isServiceRegistered(manager_service).value())
        return false;
    // The start-up id is the session manager's own name for this launch; it is used once.
    const QString startup_id = qEnvironmentVariable("DESKTOP_AUTOSTART_ID");
    // Removed even when registering then fails, so a second attempt sends an empty id and child
    // processes do not inherit it.
    qunsetenv("DESKTOP_AUTOSTART_ID");
    QDBusMessage call = manager_call(QStringLiteral("RegisterClient"));
    call << app_id << startup_id;
    const QDBusReply<QDBusObjectPath> reply = bus_.call(call);
    // An empty path would leave registered() false, so it is treated as a failure.
    if (!reply.isValid() || reply.value().path().isEmpty())
        return false;
    app_id_ = app_id;
    client_path_ = reply.value().path();
    // The signals are matched on the path the manager returned, so only messages for this client
    // reach the slots.
    bus_.connect(manager_service, client_path_, client_interface, QStringLiteral("QueryEndSession"), this,
                 SLOT(on_query_end_session(uint)));
    bus_.connect(manager_service, client_path_, client_interface, QStringLiteral("EndSession"), this,
                 SLOT(on_end_session(uint)));
    bus_.connect(manager_service, client_path_, client_interface, QStringLiteral("CancelEndSession"), this,
                 SLOT(on_cancel_end_session()));
    bus_.connect(manager_service, client_path_, client_interface, QStringLiteral("Stop"), this, SLOT(on_stop()));
    return true;
}

void gnome_session_client::respond(bool ok, const QString& reason)
{
    if (!registered())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(manager_service, client_path_, client_interface,
                                                       QStringLiteral("EndSessionResponse"));
    call << ok << reason;
    // Waits for the reply, but its result is not checked.
    bus_.call(call);
}

bool gnome_session_client::inhibit_log_off(const QString& reason)
{
    if (inhibiting())
        return true;
    if (!bus_.isConnected())
        return false;
    QDBusMessage call = manager_call(QStringLiteral("Inhibit"));
    // Inhibit takes the app id, a top-level window id (0 for none), the reason and the flags;
    // without registration a fixed name stands in for the app id.
    call << (app_id_.isEmpty() ? QStringLiteral("quenderlock") : app_id_) << uint(0) << reason << inhibit_logout;
    const QDBusReply<uint> reply = bus_.call(call);
    // A cookie of 0 leaves inhibiting() false, so that reply returns false just like an error.
    if (reply.isValid())
        cookie_ = reply.value();
    return inhibiting();
}

void gnome_session_client::uninhibit()
{
    if (!inhibiting())
        return;
    QDBusMessage call = manager_call(QStringLiteral("Uninhibit"));
    call << cookie_;
    bus_.call(call);
    // Cleared whatever the call's outcome, so inhibiting() is false at once.
    cookie_ = 0;
}

void gnome_session_client::on_query_end_session(uint flags)
{
    emit query_end_session(flags);
}

void gnome_session_client::on_end_session(uint flags)
{
    emit end_session(flags);
}

void gnome_session_client::on_cancel_end_session()
{
    emit end_session_cancelled();
}

void gnome_session_client::on_stop()
{
    emit stop();
}
