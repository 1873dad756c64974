#include "quenderlock/session_end.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>
#include <csignal>

#include "quenderlock/encrypt_on_exit.h"
#include "program/globals_singleton.h"
#include "varn32reg/exit_list_unit.h"
#include "varn32session/gnome_session_client.h"
#include "varn32session/logind_names.h"

namespace {

const QString delay_reason = QStringLiteral("Quenderlock finishes its work before the system goes down.");
const QString block_reason = QStringLiteral(
    "Quenderlock encrypts the folders listed for shutdown before the system goes down: shut down from the "
    "desktop, or its user service encrypts them as the system stops.");
const QString desktop_inhibit_reason = QStringLiteral("Quenderlock is encrypting the folders listed for log off.");

session_end_watch* the_watch = nullptr;

} // namespace

session_end_kind session_end_type(unsigned flags)
{
    return (flags & 0x80000000u) ? session_end_kind::log_off : session_end_kind::shut_down;
}

session_end_watch::session_end_watch(query_function query, QObject* parent) : QObject(parent), query_(std::move(query))
{
    the_watch = this;
    // The desktop's session manager over D-Bus drives the log-off run where it answers; X session
    // management only where it does not.
    desktop_ = new gnome_session_client(QDBusConnection::sessionBus(), this);
    if (desktop_->register_client(QStringLiteral("quenderlock"))) {
        connect(desktop_, &gnome_session_client::query_end_session, this, [this] { on_desktop_query(); });
        connect(desktop_, &gnome_session_client::end_session, this, [this] { on_desktop_end(); });
        connect(desktop_, &gnome_session_client::stop, this, [this] {
            if (!folder_run_open())
                QCoreApplication::exit(0);
        });
        has_session_manager_ = true;
    } else {
        // A session manager is there when one was named and the program registered with it.
        has_session_manager_ = !qEnvironmentVariableIsEmpty("SESSION_MANAGER") && qApp && !qApp->sessionId().isEmpty();
    }
    if (qApp)
        connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& m) { on_commit_data(m); });

    // Shutting down is logind's to tell, with or without a session manager.
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    session_ = logind_session::find(bus);
    bus.connect(logind::service, logind::path, logind::manager_interface, QStringLiteral("PrepareForShutdown"), this,
                SLOT(on_prepare_for_shutdown(bool)));
    // The block lock follows the list: set at start-up and after each change of it
    // (follow_list_on_system), which loads the list once for both the lock and the user service.
    take_lock("delay", delay_reason, delay_lock_);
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

bool session_end_watch::desktop_client_registered() const
{
    return desktop_ && desktop_->registered();
}

bool session_end_watch::take_lock(const char* mode, const QString& why, QDBusUnixFileDescriptor& lock)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(logind::service, logind::path, logind::manager_interface,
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
    if (needed == block_lock_.isValid())
        return;
    if (needed)
        take_lock("block", block_reason, block_lock_);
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
    const bool may_ask = manager.allowsInteraction();
    // The desktop's session manager over D-Bus drives the run where it answers.
    if (!desktop_client_registered()) {
        // Session management does not tell logging off from shutting down; either way the
        // user's session ends, so the list's log-off folders run.
        if (!query_end_session(session_end_kind::log_off) && may_ask)
            manager.cancel();
    }
    if (may_ask)
        manager.release();
}

void session_end_watch::on_desktop_query()
{
    // The list runs at once, while an inhibitor tells the desktop why the session waits; the
    // query itself is answered now, as the desktop expects.
    const bool run = !desktop_run_ && !folder_run_open() && folders_run_at(session_end_kind::log_off);
    if (run)
        desktop_->inhibit_log_off(desktop_inhibit_reason);
    desktop_->respond(true);
    if (run)
        QMetaObject::invokeMethod(this, [this] { run_for_desktop(); }, Qt::QueuedConnection);
}

void session_end_watch::run_for_desktop()
{
    desktop_run_ = true;
    run_encrypt_folders_as_session_ends(session_end_kind::log_off, globals().main_window);
    desktop_run_ = false;
    desktop_->uninhibit();
    if (desktop_end_pending_) {
        desktop_->respond(true);
        QCoreApplication::exit(0);
    }
}

void session_end_watch::on_desktop_end()
{
    // The session ends: answered once the run is done.
    if (desktop_run_) {
        desktop_end_pending_ = true;
        return;
    }
    // An end without a query before it (a forced log off) runs the list now.
    if (!folder_run_open() && folders_run_at(session_end_kind::log_off)) {
        desktop_end_pending_ = true;
        desktop_->inhibit_log_off(desktop_inhibit_reason);
        run_for_desktop();
        return;
    }
    desktop_->respond(true);
    if (!folder_run_open())
        QCoreApplication::exit(0);
}

void session_end_watch::on_prepare_for_shutdown(bool start)
{
    if (!start) {
        // The shutdown was called off: the program carries on as before.
        globals().session_end_mode = session_end_kind::quit;
        if (!delay_lock_.isValid())
            take_lock("delay", delay_reason, delay_lock_);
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

void session_end_watch::on_termination_signal(int signal_number)
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    if ((signal_number == SIGTERM || signal_number == SIGHUP) && session_.closing(bus)) {
        const session_end_kind end = logind_session::machine_shutting_down(bus) ? session_end_kind::shut_down
                                                                                 : session_end_kind::log_off;
        run_encrypt_folders_as_session_ends(end, globals().main_window);
    }
    // A run window already open (the desktop's run, or the user's) ends the program itself.
    if (!folder_run_open())
        QCoreApplication::exit(0);
}

QString session_end_watch::coverage(session_end_kind end) const
{
    QStringList seen_by;
    if (end == session_end_kind::log_off) {
        if (desktop_client_registered())
            seen_by << QStringLiteral("desktop session manager");
        else if (has_session_manager_)
            seen_by << QStringLiteral("X session manager");
        else if (session_.known())
            seen_by << QStringLiteral("the session's end signal");
    } else if (delay_lock_.isValid()) {
        seen_by << QStringLiteral("logind");
    }
    if (varn32reg::user_service_manager_present())
        seen_by << QStringLiteral("user service");
    return seen_by.join(QStringLiteral(", "));
}

void end_on_signal(int signal_number)
{
    if (session_end_watch* watch = session_end_watch::instance())
        watch->on_termination_signal(signal_number);
    else
        QCoreApplication::exit(0);
}
