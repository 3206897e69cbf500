#include "HidReadThread.h"

#include "HidBackend.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtDebug>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// Shared by the reader and the deliveries it posts, which may outlive it.
struct HidReadThread::HandOver
{
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Stopping = false;
    bool Ended = false;
    bool Pending = false; // a report waits to be taken by the UI thread
    bool Done = false; // the UI thread has handled the taken report
    QByteArray Report;
    Deliver Handler; // touched on the user-interface thread only
};

namespace {
// A read that failed while the device stays attached is tried again after
// this pause, so that a lasting failure costs no processor time.
constexpr std::chrono::milliseconds kRetryPause(100);
} // namespace

HidReadThread::HidReadThread(HidConnection &connection, int inputReportLength, Deliver deliver)
    : FConnection(connection), FInputReportLength(qMax(inputReportLength, 1)),
      FHandOver(std::make_shared<HandOver>())
{
    FHandOver->Handler = std::move(deliver);
    FConnection.Resume();
    FThread = std::thread([this] { Run(); });
}

HidReadThread::~HidReadThread()
{
    Stop();
}

void HidReadThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(FHandOver->Mutex);
        FHandOver->Stopping = true;
    }
    FHandOver->Wake.notify_all();
    FConnection.Cancel();
    if (FThread.joinable())
        FThread.join();
    FHandOver->Handler = nullptr;
}

void HidReadThread::SetDeliver(Deliver deliver)
{
    FHandOver->Handler = std::move(deliver);
}

bool HidReadThread::Running() const
{
    std::lock_guard<std::mutex> lock(FHandOver->Mutex);
    return !FHandOver->Ended && !FHandOver->Stopping;
}

void HidReadThread::Run()
{
    std::vector<quint8> buffer(static_cast<size_t>(FInputReportLength));
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(FHandOver->Mutex);
            if (FHandOver->Stopping)
                break;
        }
        // Waits for a report as long as it takes: Stop() cancels the wait.
        const int count = FConnection.Read(buffer.data(), FInputReportLength, -1);
        if (count > 0) {
            if (!HandOverReport(QByteArray(reinterpret_cast<const char *>(buffer.data()), count)))
                break;
            continue;
        }
        if (count == 0)
            continue; // cancelled or interrupted: the loop looks at Stop() first
        if (!FConnection.Attached())
            break; // unplugged: the device-change notice takes it from here
        // An interrupted or refused read of a device still attached is no
        // reason to give up.
        std::unique_lock<std::mutex> lock(FHandOver->Mutex);
        FHandOver->Wake.wait_for(lock, kRetryPause, [this] { return FHandOver->Stopping; });
    }
    std::lock_guard<std::mutex> lock(FHandOver->Mutex);
    FHandOver->Ended = true;
}

bool HidReadThread::HandOverReport(const QByteArray &report)
{
    const std::shared_ptr<HandOver> handOver = FHandOver;
    {
        std::lock_guard<std::mutex> lock(handOver->Mutex);
        if (handOver->Stopping)
            return false;
        handOver->Report = report;
        handOver->Pending = true;
        handOver->Done = false;
    }
    // The application object outlives every device, so the delivery never
    // runs inside an object that its own handler may destroy.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return false; // the program is ending
    QMetaObject::invokeMethod(
            application,
            [handOver] {
                QByteArray taken;
                {
                    std::lock_guard<std::mutex> lock(handOver->Mutex);
                    if (!handOver->Pending)
                        return; // given up by a stopped reader
                    handOver->Pending = false;
                    taken = std::move(handOver->Report);
                }
                const Deliver handler = handOver->Handler;
                try {
                    if (handler)
                        handler(taken);
                } catch (const std::exception &error) {
                    qWarning("An input report handler failed: %s", error.what());
                } catch (...) {
                    qWarning("An input report handler failed");
                }
                {
                    std::lock_guard<std::mutex> lock(handOver->Mutex);
                    handOver->Done = true;
                }
                handOver->Wake.notify_all();
            },
            Qt::QueuedConnection);

    std::unique_lock<std::mutex> lock(handOver->Mutex);
    handOver->Wake.wait(lock, [&] { return handOver->Done || handOver->Stopping; });
    if (handOver->Done)
        return true;
    // Stopped while waiting: give the report up, whether or not the UI thread
    // has taken it already.
    handOver->Pending = false;
    handOver->Report.clear();
    return false;
}
