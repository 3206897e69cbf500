#include "HandOverOutcome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using QueueHandOver::TState;

// The ways a hand-over's outcome is given: by a Cancel, by a stop (at exit),
// and by the answer limit passing while the hand-over waits for the server.
struct TEnding
{
    const char *what;
    std::function<void(THandOverOutcome &)> end;
    TState state;
};

const TEnding kEndings[] = {
        {"cancelled", [](THandOverOutcome &outcome) { outcome.End(TState::Cancelled, QString()); },
         TState::Cancelled},
        {"stopped", [](THandOverOutcome &outcome) { outcome.Stop(); }, TState::Cancelled},
        {"no answer",
         [](THandOverOutcome &outcome) {
             outcome.KeepWaiting(THandOverOutcome::TClock::time_point(), std::chrono::milliseconds(0), false);
         },
         TState::NoAnswer},
};

// How often a thread looks before it blocks: the two threads should run side
// by side, which a blocking hand-off at every try would stop (the system
// then runs them on one core, one after the other), but a thread that only
// looked would hold up the other where they share a core.
constexpr int kLooks = 20000;

// How far the other thread has come.
class TMark
{
public:
    void Set(int value)
    {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FValue = value;
        }
        FChanged.notify_all();
    }
    void WaitFor(int value)
    {
        for (int looks = 0; looks < kLooks; ++looks) {
            if (FValue == value)
                return;
        }
        std::unique_lock<std::mutex> lock(FMutex);
        FChanged.wait(lock, [&] { return FValue == value; });
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::atomic<int> FValue{0};
};

// What one try saw, from both threads.
struct TTry
{
    THandOverOutcome outcome;
    std::atomic<int> firstCalls{0};
    std::atomic<int> secondCalls{0};
    std::atomic<bool> cleared{false}; // the other thread's SetOnEnd has returned
    std::atomic<bool> ranAfterClear{false};
    std::atomic<bool> keptAfterClear{false};
    std::weak_ptr<int> firstHeld; // what the first handler holds
};

// One thread ends the hand-over while the other, as soon as it sees the end,
// sets a second handler and clears it at once, as the user-interface thread
// does when the hand-over ends just before it lets go of the handler. Only
// the handler set when the hand-over ended runs, once; the one set after the
// end never does; once the clearing SetOnEnd has returned, no handler runs
// and the hand-over holds neither, so what they point at may go. A fault
// here shows in a small share of the tries, which is why there are many.
TEST(HandOverOutcome, OnlyTheHandlerSetWhenItEndsRunsAndNoneAfterItIsCleared)
{
    constexpr int kTries = 2000;
    for (const TEnding &ending : kEndings) {
        SCOPED_TRACE(ending.what);
        std::vector<std::unique_ptr<TTry>> tries;
        for (int i = 0; i < kTries; ++i) {
            auto t = std::make_unique<TTry>();
            TTry *const raw = t.get();
            auto held = std::make_shared<int>();
            t->firstHeld = held;
            t->outcome.SetOnEnd([raw, held] {
                ++raw->firstCalls;
                if (raw->cleared)
                    raw->ranAfterClear = true;
            });
            tries.push_back(std::move(t));
        }
        TMark watching; // the try whose end the other thread watches for
        std::thread other([&] {
            for (int i = 0; i < kTries; ++i) {
                TTry *const t = tries[i].get();
                watching.Set(i + 1);
                // Looks as often as it can, so as to come right after the end;
                // Pause returns once it has come.
                for (int looks = 0; looks < kLooks && !t->outcome.Ended(); ++looks) { }
                t->outcome.Pause(std::chrono::hours(1), false);
                auto held = std::make_shared<int>();
                const std::weak_ptr<int> secondHeld = held;
                t->outcome.SetOnEnd([t, held] { ++t->secondCalls; });
                held.reset();
                t->cleared = true;
                t->outcome.SetOnEnd(nullptr);
                t->keptAfterClear = !t->firstHeld.expired() || !secondHeld.expired();
            }
        });
        for (int i = 0; i < kTries; ++i) {
            watching.WaitFor(i + 1);
            ending.end(tries[i]->outcome);
        }
        other.join();
        int wrongHandler = 0;
        int lateOrKept = 0;
        for (const auto &t : tries) {
            if (t->firstCalls != 1 || t->secondCalls != 0)
                ++wrongHandler;
            if (t->ranAfterClear || t->keptAfterClear)
                ++lateOrKept;
        }
        EXPECT_EQ(wrongHandler, 0) << "tries in which the handler set after the end ran, or the one set "
                                      "before it did not";
        EXPECT_EQ(lateOrKept, 0) << "tries in which a handler ran or was kept after it was cleared";
    }
}

// A handler that clears itself (it wakes a loop once and is done) runs on to
// its end with what it holds, may ask the outcome, and is not called again
// by a later end or stop.
TEST(HandOverOutcome, HandlerThatClearsItselfRunsToItsEnd)
{
    for (const TEnding &ending : kEndings) {
        SCOPED_TRACE(ending.what);
        THandOverOutcome outcome;
        int calls = 0;
        int seen = 0;
        std::optional<TState> state;
        auto held = std::make_shared<int>(7);
        const std::weak_ptr<int> heldByHandler = held;
        outcome.SetOnEnd([&, held] {
            ++calls;
            outcome.SetOnEnd(nullptr);
            seen = *held;
            state = outcome.State();
        });
        held.reset();
        ending.end(outcome);
        outcome.Stop();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen, 7);
        EXPECT_EQ(state, ending.state);
        EXPECT_TRUE(heldByHandler.expired());
    }
}

} // namespace
