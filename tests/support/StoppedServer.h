#pragma once

#include "PrintServer.h"
#include "PrivateCups.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// The private scheduler stopped as a hung print server is (SIGSTOP), while a
// timer of the user-interface thread counts its ticks: a window that waits on
// the server counts none. A thread of its own lets the scheduler go on after
// a while, so that a window frozen by it comes back and the test fails rather
// than hangs. The print server is given up as silent after a shorter wait
// than a user's, but one that the program's question to the server ends
// itself, as a user's does.
class TStoppedServer
{
public:
    static constexpr std::chrono::milliseconds kAnswerLimit{1000};

    explicit TStoppedServer(const TPrivateCups &cups,
                            std::chrono::milliseconds resumeAfter = std::chrono::seconds(30))
        : FCups(cups), FOldLimit(PrintServer::AnswerLimit())
    {
        PrintServer::SetAnswerLimit(kAnswerLimit);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (FStopped)
                ++FTicks;
        });
        FTimer.start(10);
        FStopped = true;
        FCups.Pause();
        FThread = std::thread([this, resumeAfter] {
            std::unique_lock<std::mutex> lock(FMutex);
            if (!FGone.wait_for(lock, resumeAfter, [this] { return FResumed; }))
                ResumeLocked();
        });
    }

    ~TStoppedServer()
    {
        Resume();
        FThread.join();
        PrintServer::SetAnswerLimit(FOldLimit);
    }

    TStoppedServer(const TStoppedServer &) = delete;
    TStoppedServer &operator=(const TStoppedServer &) = delete;

    // Lets the scheduler go on now.
    void Resume()
    {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            ResumeLocked();
        }
        FGone.notify_all();
    }

    // How often the timer ticked while the scheduler was stopped.
    int Ticks() const { return FTicks; }

    // True until the scheduler goes on: what was done so far did not wait
    // for it.
    bool StillStopped() const { return FStopped; }

private:
    void ResumeLocked()
    {
        if (FResumed)
            return;
        FResumed = true;
        FStopped = false;
        FCups.Resume();
    }

    const TPrivateCups &FCups;
    const std::chrono::milliseconds FOldLimit;
    QTimer FTimer;
    std::atomic<bool> FStopped{false};
    int FTicks = 0;
    std::mutex FMutex;
    std::condition_variable FGone;
    bool FResumed = false;
    std::thread FThread;
};
