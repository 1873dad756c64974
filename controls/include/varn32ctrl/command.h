#pragma once

#include <QEvent>

#include "varn32ctrl/export.h"

// A menu or accelerator command delivered to a window, carrying the command number.
// CDialogVN hands it to OnCommand; other windows read it in their event().
class VARN32CTRL_API command_event : public QEvent {
public:
    static constexpr QEvent::Type type_id = QEvent::Type(QEvent::User + 273);

    explicit command_event(int command) : QEvent(type_id), command_(command) {}
    int command() const { return command_; }

private:
    int command_;
};

// Delivers the command to target at once; true when the target accepted it.
VARN32CTRL_API bool send_command(QObject* target, int command);
