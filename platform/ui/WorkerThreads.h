#pragma once

#include <QCoreApplication>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// The threads of one kind of background work (handing a job to a print
// queue, asking the print server whether it answers), so that none
// outlives the program. Each runs its worker's Run() to the end; StopAll()
// asks every worker to Stop() and waits for their threads, and runs by
// itself when the application object goes. A thread that has finished is
// joined when the next one starts.
template<typename TWorker> class TWorkerThreads
{
public:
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
        auto finished = std::make_shared<std::atomic<bool>>(false);
        FThreads.push_back({std::thread([worker, finished] {
                                worker->Run();
                                *finished = true;
                            }),
                            worker, finished});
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
        for (TEntry &entry : threads)
            entry.Thread.join();
    }

private:
    struct TEntry
    {
        std::thread Thread;
        std::shared_ptr<TWorker> Worker;
        std::shared_ptr<std::atomic<bool>> Finished;
    };

    void JoinFinished()
    {
        for (auto it = FThreads.begin(); it != FThreads.end();) {
            if (*it->Finished) {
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
