/*
 * Connects to the thread's event dispatcher when built, so the handler runs each time the loop is
 * about to block; FRunning blocks re-entry.
 */
#include "IdleUpdate.h"

#include <QAbstractEventDispatcher>
#include <QThread>

TIdleUpdate::TIdleUpdate(std::function<void()> handler, QObject *parent)
    : QObject(parent), FHandler(std::move(handler))
{
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TIdleUpdate::RunNow);
}

void TIdleUpdate::RunNow()
{
    if (FRunning || !FHandler)
        return;
    FRunning = true;
    // Clears the flag even if the handler throws.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{FRunning};
    FHandler();
}
