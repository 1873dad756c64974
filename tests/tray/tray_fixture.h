#pragma once

// Shared by the tray tests: acting on modal windows as they come up.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs act on each modal window once it is up, from whichever event loop runs then.
class modal_watch {
public:
    std::function<void(QWidget*)> act;
    modal_watch()
    {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != last_ && modal->isVisible()) {
                last_ = modal;
                if (act)
                    act(modal);
            } else if (!modal) {
                last_ = nullptr;
            }
        });
        poll_.start();
    }

private:
    QTimer poll_;
    QWidget* last_ = nullptr;
};
