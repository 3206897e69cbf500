#pragma once

#include <QObject>
#include <functional>

// Runs a handler whenever the thread's event loop is about to wait for new
// events, the moment the actions' update handlers run. A handler that itself
// lets events run (a message box, processEvents) is not entered again.
class TIdleUpdate : public QObject
{
public:
    explicit TIdleUpdate(std::function<void()> handler, QObject *parent = nullptr);

    // Runs the handler at once (unless it is running already).
    void RunNow();

private:
    std::function<void()> FHandler;
    bool FRunning = false;
};
