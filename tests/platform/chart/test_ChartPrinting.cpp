#include "ChartPrinting.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Wakes the event loop of the user-interface thread should a pause not have
// ended long after its time, so that a pause that waits for an event that
// never comes fails the test instead of hanging it.
class TPauseWatch
{
public:
    explicit TPauseWatch(int ms)
        : FThread([this, ms] {
              std::unique_lock<std::mutex> lock(FMutex);
              if (!FEnded.wait_for(lock, std::chrono::milliseconds(ms) + kPatience, [this] { return FDone; })) {
                  FWoken = true;
                  QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::User));
              }
          })
    {
    }
    ~TPauseWatch() { Finish(); }
    TPauseWatch(const TPauseWatch &) = delete;
    TPauseWatch &operator=(const TPauseWatch &) = delete;

    // True when the pause had to be woken.
    bool Finish()
    {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FDone = true;
        }
        FEnded.notify_all();
        if (FThread.joinable())
            FThread.join();
        return FWoken;
    }

private:
    // Far beyond any scheduling delay: only a pause that waits for nothing
    // comes this late.
    static constexpr std::chrono::seconds kPatience{20};

    std::mutex FMutex;
    std::condition_variable FEnded;
    bool FDone = false;
    bool FWoken = false;
    std::thread FThread;
};

// The pause between two charts ends at its time with nothing else going on:
// no input, no other timer, nothing posted. Pauses of many lengths, one after
// another, as a timer may go off before the pause's end by a part of its
// interval.
TEST(ChartPrinting, PausesBetweenJobsEndWithNothingElseToWakeThem)
{
    for (int i = 0; i < 40; ++i) {
        const int ms = 20 + (i * 37) % 180;
        TPauseWatch watch(ms);
        ChartPrinting::WaitBetweenJobs(ms);
        ASSERT_FALSE(watch.Finish()) << "the pause of " << ms << " ms (number " << i + 1
                                     << ") waited for an event that never came";
    }
}

} // namespace
