#include "HandOverOutcome.h"

#include <utility>

namespace {

using QueueHandOver::TState;

// How long a job given up by the user or for want of an answer is still
// cancelled on the server, once the server answers again.
constexpr std::chrono::minutes kCleanUpLimit(10);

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
    bool ended;
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        ended = EndLocked(state, reason);
    }
    if (ended)
        RunOnEnd();
    return ended;
}

void THandOverOutcome::Stop()
{
    bool ended;
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FStopped = true;
        ended = EndLocked(TState::Cancelled, QString());
    }
    FWake.notify_all();
    if (ended)
        RunOnEnd();
}

bool THandOverOutcome::KeepWaiting(TClock::time_point lastProgress, std::chrono::milliseconds answerLimit,
                                   bool afterEnd)
{
    bool ended = false;
    bool keep;
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        if (FStopped)
            return false;
        const TClock::time_point now = TClock::now();
        if (FState == TState::Sending && now - lastProgress >= answerLimit)
            ended = EndLocked(TState::NoAnswer, QString());
        keep = FState == TState::Sending || (afterEnd && now < FCleanUpEnd);
    }
    if (ended)
        RunOnEnd();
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
    std::swap(FOnEnd, onEnd);
    // A handler that sets another one itself cannot wait for its own end.
    const std::thread::id self = std::this_thread::get_id();
    FOnEndDone.wait(lock, [&] { return FOnEndRunner == std::thread::id() || FOnEndRunner == self; });
    lock.unlock();
    // The handler replaced goes outside the lock: what it holds may end
    // a hand-over.
    onEnd = nullptr;
}

// The caller runs the end handler, outside the lock, when this is true.
bool THandOverOutcome::EndLocked(TState state, const QString &reason)
{
    if (FState != TState::Sending)
        return false;
    FState = state;
    FReason = reason;
    FMayStillPrint = FReleaseAsked && (state == TState::Cancelled || state == TState::NoAnswer);
    FCleanUpEnd = TClock::now() + kCleanUpLimit;
    FWake.notify_all();
    return true;
}

// Once, on the thread that gave the outcome.
void THandOverOutcome::RunOnEnd()
{
    std::function<void()> onEnd;
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        if (!FOnEnd)
            return;
        onEnd = FOnEnd;
        FOnEndRunner = std::this_thread::get_id();
    }
    onEnd();
    onEnd = nullptr;
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FOnEndRunner = std::thread::id();
    }
    FOnEndDone.notify_all();
}
