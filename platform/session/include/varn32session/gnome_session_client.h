#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// A client of the desktop's session manager over D-Bus (org.gnome.SessionManager: GNOME,
// Budgie, Cinnamon and others speak it). Registered, the program is asked before the session
// ends (query_end_session), told when it ends (end_session) and when the end was called off
// (end_session_cancelled), and asked to go (stop). Each query and end is answered with
// respond(); an inhibitor of logging off tells the desktop why it waits meanwhile.
class gnome_session_client : public QObject {
    Q_OBJECT
public:
    explicit gnome_session_client(const QDBusConnection& session_bus, QObject* parent = nullptr);
    ~gnome_session_client() override;

    // Registers as app_id (with the start-up id the session manager gave the program, if any).
    // False when no session manager answers on the bus.
    bool register_client(const QString& app_id);
    bool registered() const { return !client_path_.isEmpty(); }

    // Answers the last query or end: ok lets the session go on ending.
    void respond(bool ok, const QString& reason = QString());

    // Holds the log-off inhibitor with the reason the desktop shows; uninhibit lets it go.
    bool inhibit_log_off(const QString& reason);
    void uninhibit();
    bool inhibiting() const { return cookie_ != 0; }

signals:
    void query_end_session(uint flags);
    void end_session(uint flags);
    void end_session_cancelled();
    void stop();

private slots:
    void on_query_end_session(uint flags);
    void on_end_session(uint flags);
    void on_cancel_end_session();
    void on_stop();

private:
    QDBusConnection bus_;
    QString app_id_;
    QString client_path_;
    uint cookie_ = 0;
};
