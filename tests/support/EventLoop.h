#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

// Runs the event loop until `done` holds; the deadline only guards against a
// hang, it is not a timing requirement.
inline bool WaitFor(const std::function<bool()> &done, int deadlineMs = 10000)
{
    QDeadlineTimer deadline(deadlineMs);
    // Wakes the loop now and then, so that waiting needs no busy loop.
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
