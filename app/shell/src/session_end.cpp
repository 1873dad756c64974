#include "quenderlock/session_end.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QGuiApplication>
#include <QSessionManager>

#include "quenderlock/encrypt_on_exit.h"
#include "program/globals_singleton.h"

namespace {

const QString login1_service = QStringLiteral("org.freedesktop.login1");
const QString login1_path = QStringLiteral("/org/freedesktop/login1");
const QString login1_manager = QStringLiteral("org.freedesktop.login1.Manager");

session_end_watch* the_watch = nullptr;

} // namespace

session_end_kind session_end_type(unsigned flags)
{
    return (flags & 0x80000000u) ? session_end_kind::log_off : session_end_kind::shut_down;
}

session_end_watch::session_end_watch(query_function query, QObject* parent) : QObject(parent), query_(std::move(query))
{
    the_watch = this;
    // A session manager is there when one was named and the program registered with it.
    has_session_manager_ = !qEnvironmentVariableIsEmpty("SESSION_MANAGER") && qApp && !qApp->sessionId().isEmpty();
    if (qApp)
        connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& m) { on_commit_data(m); });
    if (has_session_manager_)
        return;

    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    bus.connect(login1_service, login1_path, login1_manager, QStringLiteral("PrepareForShutdown"), this,
                SLOT(on_prepare_for_shutdown(bool)));
    take_lock("delay", QStringLiteral("Quenderlock finishes its work before the system goes down."), delay_lock_);
    set_block(folders_run_at_shutdown());
}

session_end_watch::~session_end_watch()
{
    if (the_watch == this)
        the_watch = nullptr;
}

session_end_watch* session_end_watch::instance()
{
    return the_watch;
}

bool session_end_watch::take_lock(const char* mode, const QString& why, QDBusUnixFileDescriptor& lock)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(login1_service, login1_path, login1_manager,
                                                          QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("shutdown") << QStringLiteral("Quenderlock") << why << QString::fromLatin1(mode);
    const QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(inhibit);
    if (!reply.isValid())
        return false;
    lock = reply.value();
    return lock.isValid();
}

void session_end_watch::set_block(bool needed)
{
    if (has_session_manager_ || needed == block_lock_.isValid())
        return;
    if (needed)
        take_lock("block", QStringLiteral("Quenderlock encrypts folders before the system goes down: quit it first."),
                  block_lock_);
    else
        block_lock_ = QDBusUnixFileDescriptor();
}

void session_end_watch::release_locks()
{
    // Closing the descriptor ends the lock.
    block_lock_ = QDBusUnixFileDescriptor();
    delay_lock_ = QDBusUnixFileDescriptor();
}

bool session_end_watch::query_end_session(session_end_kind end)
{
    // A query that arrives while the program still answers the previous one is refused.
    if (asking_)
        return false;
    asking_ = true;
    const bool allowed = query_(end);
    asking_ = false;
    return allowed;
}

void session_end_watch::on_commit_data(QSessionManager& manager)
{
    // Session management does not tell logging off from shutting down; either way the user's
    // session ends, so the list's log-off folders run.
    const bool may_ask = manager.allowsInteraction();
    if (!query_end_session(session_end_kind::log_off) && may_ask)
        manager.cancel();
    if (may_ask)
        manager.release();
}

void session_end_watch::on_prepare_for_shutdown(bool start)
{
    if (!start) {
        // The shutdown was called off: the program carries on as before.
        globals().session_end_mode = session_end_kind::quit;
        if (!delay_lock_.isValid())
            take_lock("delay", QStringLiteral("Quenderlock finishes its work before the system goes down."), delay_lock_);
        return;
    }
    if (query_end_session(session_end_kind::shut_down)) {
        // Nothing to do before the system goes: let it go and end the program in order.
        release_locks();
        QCoreApplication::exit(0);
    }
    // Otherwise the folders run (or a job ends) while the lock holds the system back; the run
    // ends by shutting down itself.
}
