#pragma once

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// The threads of one kind of background work (handing a job to a print
// queue, asking the print server whether it answers), stopped when the
// program ends. Each runs its worker's Run() to the end; StopAll() asks every
// worker to Stop() and waits for their threads, half a second at most, and
// runs by itself when the application object goes. A thread that has finished is
// joined when the next one starts.
//
// A worker may be held up where it cannot look at a stop (a host name's
// lookup waits on the name service as long as that takes): StopAll() waits
// a moment only, and lets such a thread end on its own, so that the program
// ends when the user asks it to. The thread keeps its worker alive.
template<typename TWorker> class TWorkerThreads
{
public:
    // How long StopAll() waits for the threads, together.
    static constexpr std::chrono::milliseconds kPatience{500};

    // `stopAll` stops these threads; it is run when the application goes.
    explicit TWorkerThreads(void (*stopAll)()) : FStopAll(stopAll) { }
    ~TWorkerThreads() { StopAll(); }
    TWorkerThreads(const TWorkerThreads &) = delete;
    TWorkerThreads &operator=(const TWorkerThreads &) = delete;

    void Start(const std::shared_ptr<TWorker> &worker)
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        JoinFinished();
        if (!std::exchange(FPostRoutineAdded, true))
            qAddPostRoutine(FStopAll);
        auto done = std::make_shared<TDone>();
        FThreads.push_back({std::thread([worker, done] {
                                worker->Run();
                                done->Set();
                            }),
                            worker, done});
    }

    void StopAll()
    {
        std::vector<TEntry> threads;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            threads.swap(FThreads);
        }
        for (TEntry &entry : threads)
            entry.Worker->Stop();
        const auto until = std::chrono::steady_clock::now() + kPatience;
        for (TEntry &entry : threads) {
            if (entry.Done->WaitUntil(until))
                entry.Thread.join();
            else
                entry.Thread.detach();
        }
    }

private:
    // Set by a thread as its last step.
    class TDone
    {
    public:
        void Set()
        {
            {
                const std::lock_guard<std::mutex> lock(FMutex);
                FDone = true;
            }
            FSet.notify_all();
        }
        bool IsSet()
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            return FDone;
        }
        bool WaitUntil(std::chrono::steady_clock::time_point until)
        {
            std::unique_lock<std::mutex> lock(FMutex);
            return FSet.wait_until(lock, until, [this] { return FDone; });
        }

    private:
        std::mutex FMutex;
        std::condition_variable FSet;
        bool FDone = false;
    };

    struct TEntry
    {
        std::thread Thread;
        std::shared_ptr<TWorker> Worker;
        std::shared_ptr<TDone> Done;
    };

    void JoinFinished()
    {
        for (auto it = FThreads.begin(); it != FThreads.end();) {
            if (it->Done->IsSet()) {
                it->Thread.join();
                it = FThreads.erase(it);
            } else {
                ++it;
            }
        }
    }

    void (*const FStopAll)();
    std::mutex FMutex;
    std::vector<TEntry> FThreads;
    bool FPostRoutineAdded = false;
};
