#pragma once

// Helpers shared by the widget tests: waiting on the event loop, balloons, screenshots.

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QThread>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "varn32ctrl/balloon_help_vn.h"

// Spins the event loop until done() holds or the time runs out; the result of done().
inline bool wait_until(const std::function<bool()>& done, int timeout_ms = 30000) {
    QDeadlineTimer deadline(timeout_ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// The balloons on the screen now.
inline std::vector<CBalloonHelpVN*> open_balloons() {
    std::vector<CBalloonHelpVN*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* balloon = qobject_cast<CBalloonHelpVN*>(w); balloon && balloon->isVisible())
            found.push_back(balloon);
    return found;
}

// Closes every balloon and lets the deferred deletions run.
inline void close_balloons() {
    for (CBalloonHelpVN* balloon : open_balloons())
        balloon->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Renders the widget; when QL_SCREENSHOT_DIR names a folder the picture is kept there as
// name.png, so the look can be checked by eye.
inline void keep_screenshot(QWidget& widget, const QString& name) {
    const QImage image = widget.grab().toImage();
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    const QString folder = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
}
