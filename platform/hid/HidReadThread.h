#pragma once

#include <QByteArray>

#include <functional>
#include <memory>
#include <thread>

class HidConnection;

// Reads the input reports of one connection on a thread of its own and hands
// each one to the user-interface thread, waiting until it has been handled
// there, so that reports are handled one at a time and in order.
//
// Stop() may be called on the user-interface thread while a hand-over is
// waiting for that very thread: the reader then gives its report up instead
// of waiting, so stopping never deadlocks. A report given up is never
// delivered later.
class HidReadThread
{
public:
    // `deliver` runs on the user-interface thread with the whole report,
    // report identifier first. It may stop or destroy this reader.
    using Deliver = std::function<void(const QByteArray &report)>;

    HidReadThread(HidConnection &connection, int inputReportLength, Deliver deliver);
    ~HidReadThread();
    HidReadThread(const HidReadThread &) = delete;
    HidReadThread &operator=(const HidReadThread &) = delete;

    // Ends the reader at once, also while it waits for a report.
    void Stop();
    // Another receiver for the reports to come (null: they are dropped);
    // on the user-interface thread only.
    void SetDeliver(Deliver deliver);
    // False once the reader has ended, by Stop() or because the device is gone.
    bool Running() const;

private:
    struct HandOver;
    void Run();
    bool HandOverReport(const QByteArray &report);

    HidConnection &FConnection;
    int FInputReportLength;
    std::shared_ptr<HandOver> FHandOver;
    std::thread FThread;
};
