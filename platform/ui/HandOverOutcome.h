#pragma once

#include "QueueHandOver.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The outcome of one hand-over, as every thread sees it: the state it ended
// in and why, whether the job may still print, and the end handler, taken
// under the lock that gives the outcome and run once that lock is left. The
// hand-over's thread waits here for the server, so that an outcome given
// meanwhile, or a stop, ends the wait.
class THandOverOutcome
{
public:
    using TClock = std::chrono::steady_clock;

    QueueHandOver::TState State() const;
    QString Reason() const;
    bool MayStillPrint() const;
    bool Ended() const { return State() != QueueHandOver::TState::Sending; }

    // Gives the outcome unless one was given; true when this call gave it.
    bool End(QueueHandOver::TState state, const QString &reason);
    // Gives up the hand-over for good: ends a Pause at once, and a wait for
    // the server the next time it asks KeepWaiting.
    void Stop();

    // Whether a wait for the server goes on: until the user has an outcome,
    // as long as the server made progress within the answer limit; then as
    // `afterEnd` tells, whether the phase has work left on the server.
    bool KeepWaiting(TClock::time_point lastProgress, std::chrono::milliseconds answerLimit, bool afterEnd);
    // Waits before the next try; false when stopped, or when the user was
    // given an outcome and not `afterEnd`.
    bool Pause(std::chrono::milliseconds pause, bool afterEnd);

    // Whether the release may go to the server: not once the user has an
    // outcome. Checked and marked at once, so that a Cancel either comes
    // first or knows that the job may print.
    bool MayRelease();

    // As QueueHandOver::TTransfer::SetOnEnd.
    void SetOnEnd(std::function<void()> onEnd);

private:
    bool EndLocked(QueueHandOver::TState state, const QString &reason, std::function<void()> &onEnd);
    void RunOnEnd(std::function<void()> onEnd);

    mutable std::mutex FMutex;
    std::condition_variable FWake;
    QueueHandOver::TState FState = QueueHandOver::TState::Sending;
    QString FReason;
    bool FReleaseAsked = false; // the release (or the user's own hold) may have gone to the server
    bool FMayStillPrint = false;
    TClock::time_point FCleanUpEnd;
    bool FStopped = false;
    std::function<void()> FOnEnd; // until the outcome is given, which takes it
    std::thread::id FOnEndRunner; // of the handler running now, if any
    std::condition_variable FOnEndDone;
};
