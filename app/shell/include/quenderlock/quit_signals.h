#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT end the program's message loop cleanly: the handler only writes a
// byte to a pipe, and the loop emits received when it reads it.
class quit_signals : public QObject {
    Q_OBJECT
public:
    explicit quit_signals(QObject* parent = nullptr);
    ~quit_signals() override;

    bool installed() const { return notifier_ != nullptr; }

signals:
    void received(int signal_number);

private:
    QSocketNotifier* notifier_ = nullptr;
};
