#include "quenderlock/end_action.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QMetaObject>
#include <unistd.h>

#include "varn32qt/message_boxes.h"
#include "varn32session/logind_names.h"

namespace {

// Polkit may ask the user for a password first; the call waits for that answer.
constexpr int interactive_timeout_ms = 120000;

QString call_failed(const QString& what, const QDBusMessage& reply)
{
    return QStringLiteral("Unable to %1: %2").arg(what, reply.errorMessage().isEmpty() ? reply.errorName()
                                                                                        : reply.errorMessage());
}

// One call; an empty text when it was answered without an error.
QString call(const QDBusConnection& bus, const QDBusMessage& message, const QString& what)
{
    const QDBusMessage reply = bus.call(message, QDBus::Block, interactive_timeout_ms);
    return reply.type() == QDBusMessage::ErrorMessage ? call_failed(what, reply) : QString();
}

QDBusConnection system_bus_or_message(QString& message, const QString& what)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        message = QStringLiteral("Unable to %1: the system bus cannot be reached (%2).")
                      .arg(what, bus.lastError().message());
    return bus;
}

// The desktop's own session manager, when one answers on the session bus: it closes the
// applications in order before the session goes.
struct desktop_logout {
    const char* service;
    const char* path;
    const char* interface;
    const char* method;
    QVariantList arguments;
};

bool desktop_log_off(QString& message)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const desktop_logout desktops[] = {
        // GNOME: mode 1 logs off without asking again.
        {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "Logout", {uint(1)}},
        // Xfce: no dialog, save the session.
        {"org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.SessionManager", "Logout", {false, true}},
        // KDE Plasma.
        {"org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", "logout", {}},
    };
    for (const desktop_logout& desktop : desktops) {
        const QString service = QString::fromLatin1(desktop.service);
        if (!bus.interface()->isServiceRegistered(service).value())
            continue;
        QDBusMessage call_message = QDBusMessage::createMethodCall(
            service, QString::fromLatin1(desktop.path), QString::fromLatin1(desktop.interface),
            QString::fromLatin1(desktop.method));
        call_message.setArguments(desktop.arguments);
        message = call(bus, call_message, QStringLiteral("log off"));
        return true;
    }
    return false;
}

QString logind_log_off()
{
    const QString what = QStringLiteral("log off");
    QString message;
    QDBusConnection bus = system_bus_or_message(message, what);
    if (!message.isEmpty())
        return message;
    // The session this program runs in: the one the login manager gave the desktop, or the one
    // logind finds for this process.
    const QString session_id = qEnvironmentVariable("XDG_SESSION_ID");
    if (!session_id.isEmpty()) {
        QDBusMessage terminate =
            QDBusMessage::createMethodCall(logind::service, logind::path, logind::manager_interface, QStringLiteral("TerminateSession"));
        terminate << session_id;
        return call(bus, terminate, what);
    }
    QDBusMessage by_pid =
        QDBusMessage::createMethodCall(logind::service, logind::path, logind::manager_interface, QStringLiteral("GetSessionByPID"));
    by_pid << uint(::getpid());
    const QDBusReply<QDBusObjectPath> session = bus.call(by_pid);
    if (!session.isValid())
        return QStringLiteral("Unable to log off: this program runs in no login session (%1).")
            .arg(session.error().message());
    return call(bus,
                QDBusMessage::createMethodCall(logind::service, session.value().path(), logind::session_interface,
                                               QStringLiteral("Terminate")),
                what);
}

QString logind_power(const QString& method, const QString& what)
{
    QString message;
    QDBusConnection bus = system_bus_or_message(message, what);
    if (!message.isEmpty())
        return message;
    QDBusMessage request = QDBusMessage::createMethodCall(logind::service, logind::path, logind::manager_interface, method);
    request << true; // interactive: polkit may ask for the right to do it
    return call(bus, request, what);
}

} // namespace

QString request_end_action(int action)
{
    switch (action) {
    case end_action_logoff: {
        QString message;
        if (desktop_log_off(message))
            return message;
        return logind_log_off();
    }
    case end_action_shutdown:
        return logind_power(QStringLiteral("PowerOff"), QStringLiteral("shut down"));
    case end_action_restart:
        return logind_power(QStringLiteral("Reboot"), QStringLiteral("restart"));
    default:
        return QString();
    }
}

void perform_end_action(int action, QWidget* owner)
{
    const QString failure = request_end_action(action);
    if (!failure.isEmpty())
        msgbox(owner, failure, QString(), mb::ok | mb::icon_error);
    // The program ends whatever the system answered.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}
