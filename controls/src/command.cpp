/*
 * Sends a command number to an object as a synchronous event and returns whether a handler
 * accepted it.
 */
#include "varn32ctrl/command.h"

#include <QCoreApplication>

bool send_command(QObject* target, int command)
{
    if (!target)
        return false;
    command_event event(command);
    event.setAccepted(false);
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
}
