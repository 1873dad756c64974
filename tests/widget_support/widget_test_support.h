#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <vector>

#include "varn32ctrl/balloon_help_vn.h"

// The balloons on the screen now.
inline std::vector<CBalloonHelpVN*> open_balloons()
{
    std::vector<CBalloonHelpVN*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* balloon = qobject_cast<CBalloonHelpVN*>(w); balloon && balloon->isVisible())
            found.push_back(balloon);
    return found;
}

// Closes every balloon and lets the deferred deletions run.
inline void close_balloons()
{
    for (CBalloonHelpVN* balloon : open_balloons())
        balloon->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
