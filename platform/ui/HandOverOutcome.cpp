#include "HandOverOutcome.h"

#include <utility>

namespace {

using QueueHandOver::TState;

} // namespace

TState THandOverOutcome::State() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FState;
}

QString THandOverOutcome::Reason() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FReason;
}

bool THandOverOutcome::MayStillPrint() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FMayStillPrint;
}

bool THandOverOutcome::End(TState state, const QString &reason)
{
    std::function<void()> onEnd;
    bool ended;
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        ended = EndLocked(state, reason, onEnd);
    }
    RunOnEnd(std::move(onEnd));
    return ended;
}

void THandOverOutcome::Stop()
{
    std::function<void()> onEnd;
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FStopped = true;
        EndLocked(TState::Cancelled, QString(), onEnd);
    }
    FWake.notify_all();
    RunOnEnd(std::move(onEnd));
}

bool THandOverOutcome::KeepWaiting(TClock::time_point lastProgress, std::chrono::milliseconds answerLimit,
                                   bool afterEnd)
{
    std::function<void()> onEnd;
    bool keep;
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        if (FStopped)
            return false;
        const TClock::time_point now = TClock::now();
        if (FState == TState::Sending && now - lastProgress >= answerLimit)
            EndLocked(TState::NoAnswer, QString(), onEnd);
        keep = FState == TState::Sending || (afterEnd && now < FCleanUpEnd);
    }
    RunOnEnd(std::move(onEnd));
    return keep;
}

bool THandOverOutcome::Pause(std::chrono::milliseconds pause, bool afterEnd)
{
    std::unique_lock<std::mutex> lock(FMutex);
    const auto over = [this, afterEnd] {
        return FStopped || (FState != TState::Sending && !afterEnd);
    };
    return !FWake.wait_for(lock, pause, over);
}

bool THandOverOutcome::MayRelease()
{
    const std::lock_guard<std::mutex> lock(FMutex);
    if (FState != TState::Sending)
        return false;
    FReleaseAsked = true;
    return true;
}

void THandOverOutcome::SetOnEnd(std::function<void()> onEnd)
{
    std::unique_lock<std::mutex> lock(FMutex);
    // Once the outcome is given, the handler of that moment has been taken
    // and no other is ever called: one set now is not kept either.
    if (FState == TState::Sending)
        std::swap(FOnEnd, onEnd);
    // A handler that sets another one itself cannot wait for its own end.
    const std::thread::id self = std::this_thread::get_id();
    FOnEndDone.wait(lock, [&] { return FOnEndRunner == std::thread::id() || FOnEndRunner == self; });
    lock.unlock();
    // The handler replaced goes outside the lock: what it holds may end
    // a hand-over.
    onEnd = nullptr;
}

// Takes the end handler under the same lock that gives the outcome, so that
// the handler that runs is the one set when the hand-over ended; the caller
// runs it (RunOnEnd) once it has left the lock. False, and no handler, when
// the outcome had been given already.
bool THandOverOutcome::EndLocked(TState state, const QString &reason, std::function<void()> &onEnd)
{
    if (FState != TState::Sending)
        return false;
    FState = state;
    FReason = reason;
    FMayStillPrint = FReleaseAsked && (state == TState::Cancelled || state == TState::NoAnswer);
    FCleanUpEnd = TClock::now() + QueueHandOver::kCleanUpLimit;
    std::swap(FOnEnd, onEnd);
    if (onEnd)
        FOnEndRunner = std::this_thread::get_id();
    FWake.notify_all();
    return true;
}

// The handler is gone before SetOnEnd may return on another thread, so that
// nothing of it is left once the caller has cleared it.
void THandOverOutcome::RunOnEnd(std::function<void()> onEnd)
{
    if (!onEnd)
        return;
    onEnd();
    onEnd = nullptr;
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FOnEndRunner = std::thread::id();
    }
    FOnEndDone.notify_all();
}
