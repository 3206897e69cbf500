/*
 * Simulates an anemometer inside the process. Setters script how it behaves. OpenPort gives each
 * connection a Port with its own queue of input reports. Write records an output report and,
 * unless the device is silent, queues the answer to every live port. Read blocks on FWake until
 * the port is dead, cancelled, failing, fed or streaming. All state is guarded by FMutex, and
 * every change that can make a waiting read ready notifies FWake. FGeneration marks every port
 * opened before the last plug change as dead.
 */
#include "HidSimAnemometer.h"

#include <algorithm>
#include <chrono>

// Generation is FGeneration at open time. Queue holds whole input reports, identifier byte first.
// Cancelled makes reads return 0 until it is cleared again.
struct HidSimAnemometer::Port
{
    int Generation = 0;
    bool Cancelled = false;
    std::deque<QByteArray> Queue;
};

HidSimAnemometer::HidSimAnemometer(quint16 vendorId, quint16 productId)
    : FVendorID(vendorId), FProductID(productId)
{
    // VEL, degrees Celsius, m/s: 3.5 m/s at 21.5 degrees.
    FReading = EncodeReading(0xA100, 35, 0xFF, 215, 0xFF);
}

QByteArray HidSimAnemometer::EncodeReading(quint16 flags, quint16 mainMantissa, quint8 mainExponent,
                                           quint16 secondMantissa, quint8 secondExponent)
{
    // Both 16-bit values are stored big-endian, high byte first.
    const char bytes[8] = {
            static_cast<char>(flags >> 8),
            static_cast<char>(flags & 0xFF),
            static_cast<char>(mainMantissa >> 8),
            static_cast<char>(mainMantissa & 0xFF),
            static_cast<char>(mainExponent),
            static_cast<char>(secondMantissa >> 8),
            static_cast<char>(secondMantissa & 0xFF),
            static_cast<char>(secondExponent),
    };
    return QByteArray(bytes, 8);
}

void HidSimAnemometer::SetReportLengths(int input, int output)
{
    std::lock_guard<std::mutex> lock(FMutex);
    // At least 1, so every report keeps room for its identifier byte.
    FInputLength = qMax(input, 1);
    FOutputLength = qMax(output, 1);
}

int HidSimAnemometer::InputReportByteLength() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FInputLength;
}

int HidSimAnemometer::OutputReportByteLength() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FOutputLength;
}

void HidSimAnemometer::SetOpenable(bool openable)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FOpenable = openable;
}

bool HidSimAnemometer::Openable() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FOpenable;
}

void HidSimAnemometer::SetReading(const QByteArray &reading)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FReading = reading;
}

void HidSimAnemometer::SetWandering(bool wandering)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FWandering = wandering;
}

void HidSimAnemometer::SetStoredRecords(const QList<QByteArray> &records)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FRecords = records;
}

void HidSimAnemometer::SetRecording(bool recording)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FRecording = recording;
}

void HidSimAnemometer::SetAnnouncedCount(int count)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FAnnouncedCount = count;
}

void HidSimAnemometer::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FSilent = silent;
}

void HidSimAnemometer::SetAnswerLength(int length)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FAnswerLength = length;
}

void HidSimAnemometer::SetStreaming(bool streaming)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStreaming = streaming;
    }
    FWake.notify_all();
}

void HidSimAnemometer::SendReport(const QByteArray &payload, quint8 reportId)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        if (!FPlugged)
            return;
        QueueLocked(payload, reportId);
    }
    FWake.notify_all();
}

void HidSimAnemometer::FailReads(int count)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // A negative count is treated as zero.
        FFailingReads = qMax(count, 0);
    }
    FWake.notify_all();
}

QList<QByteArray> HidSimAnemometer::Writes() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FWrites;
}

int HidSimAnemometer::WriteCount() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return static_cast<int>(FWrites.size());
}

bool HidSimAnemometer::Plugged() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FPlugged;
}

void HidSimAnemometer::SetPlugged(bool plugged)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // Setting the same state again bumps no generation, so open ports stay alive.
        if (FPlugged == plugged)
            return;
        FPlugged = plugged;
        // Handles opened before a replug stay dead, as with a real device.
        ++FGeneration;
        // Once plugged again, ports from before still fail Alive. Dropping them from FPorts also
        // stops new reports reaching their queues.
        FPorts.clear();
    }
    FWake.notify_all();
}

std::shared_ptr<HidSimAnemometer::Port> HidSimAnemometer::OpenPort(QString *error)
{
    std::lock_guard<std::mutex> lock(FMutex);
    if (!FPlugged || !FOpenable) {
        // Distinguishes a device that is present but cannot be opened from one that is absent.
        if (error)
            *error = FPlugged ? QStringLiteral("Permission denied") : QStringLiteral("No such device");
        return nullptr;
    }
    // Prunes ports whose owners are gone, so FPorts does not grow with every open.
    FPorts.erase(std::remove_if(FPorts.begin(), FPorts.end(),
                                [](const std::weak_ptr<Port> &weak) { return weak.expired(); }),
                 FPorts.end());
    auto port = std::make_shared<Port>();
    port->Generation = FGeneration;
    FPorts.push_back(port);
    return port;
}

bool HidSimAnemometer::Alive(const Port &port) const
{
    return FPlugged && port.Generation == FGeneration;
}

bool HidSimAnemometer::Write(const std::shared_ptr<Port> &port, const quint8 *report, int length)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // Only reports of exactly the output length are accepted. Byte 1, just after the
        // identifier, is the command that Answer looks at.
        if (!port || !Alive(*port) || length != FOutputLength)
            return false;
        // A long session keeps only the recent writes.
        if (FWrites.size() >= 1000)
            FWrites.removeFirst();
        FWrites.append(QByteArray(reinterpret_cast<const char *>(report), length));
        if (length >= 2 && !FSilent)
            Answer(report[1]);
    }
    FWake.notify_all();
    return true;
}

int HidSimAnemometer::Read(const std::shared_ptr<Port> &port, quint8 *buffer, int capacity, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(FMutex);
    const auto ready = [&] {
        // The cancel flag stays set after a cancelled read, so later reads also return 0 at once
        // until SetCancelled(false).
        return !Alive(*port) || port->Cancelled || FFailingReads > 0 || !port->Queue.empty() || FStreaming;
    };
    bool woken = true;
    if (timeoutMs < 0)
        FWake.wait(lock, ready);
    else
        woken = FWake.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    // The checks run in a fixed order. A dead port gives -1. A timeout or cancel gives 0. A
    // scripted failure gives -1 while Attached still reports true. Queued reports come before the
    // streamed reading.
    if (!Alive(*port))
        return -1;
    if (!woken || port->Cancelled)
        return 0;
    if (FFailingReads > 0) {
        --FFailingReads;
        return -1;
    }
    QByteArray report;
    if (!port->Queue.empty()) {
        report = std::move(port->Queue.front());
        port->Queue.pop_front();
    } else {
        // Streaming builds a fresh reading on each read, which also advances FAnswers and so the
        // wandering.
        report = ReportLocked(CurrentReadingLocked());
    }
    // A report longer than the buffer is cut to capacity; the rest is lost.
    const int count = qMin(capacity, static_cast<int>(report.size()));
    std::copy_n(report.constData(), count, reinterpret_cast<char *>(buffer));
    return count;
}

void HidSimAnemometer::SetCancelled(const std::shared_ptr<Port> &port, bool cancelled)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        port->Cancelled = cancelled;
    }
    FWake.notify_all();
}

bool HidSimAnemometer::Attached(const std::shared_ptr<Port> &port) const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return port && Alive(*port);
}

// Called with FMutex held; commands other than the two known ones get no answer. A stored-records
// answer is an 8-byte header followed by one report per record. When recording, byte 0 is 0xC4 and
// no records follow. Otherwise bytes 0 and 1 hold the count big-endian, taken from FAnnouncedCount
// if it is 0 or more, else from the number of records.
void HidSimAnemometer::Answer(quint8 command)
{
    if (command == kCurrentReading) {
        QueueLocked(CurrentReadingLocked());
    } else if (command == kStoredRecords) {
        QByteArray header(8, '\0');
        if (FRecording) {
            header[0] = static_cast<char>(0xC4);
        } else {
            const int count = FAnnouncedCount >= 0 ? FAnnouncedCount : static_cast<int>(FRecords.size());
            header[0] = static_cast<char>((count >> 8) & 0xFF);
            header[1] = static_cast<char>(count & 0xFF);
        }
        QueueLocked(header);
        if (!FRecording) {
            for (const QByteArray &record : FRecords)
                QueueLocked(record);
        }
    }
}

QByteArray HidSimAnemometer::CurrentReadingLocked()
{
    QByteArray reading = FReading;
    ++FAnswers;
    if (FWandering && reading.size() >= 4) {
        // The offset (FAnswers * 7) % 23 - 11 ranges from -11 to 11. With mantissa 35, the first
        // answer gives 7 - 11 = -4, so 31, and the second gives 14 - 11 = 3, so 38. The result is
        // clamped to 0..0xFFFF.
        const int mantissa = (static_cast<quint8>(reading[2]) << 8 | static_cast<quint8>(reading[3])) +
                             (FAnswers * 7) % 23 - 11;
        const int clamped = qBound(0, mantissa, 0xFFFF);
        reading[2] = static_cast<char>(clamped >> 8);
        reading[3] = static_cast<char>(clamped & 0xFF);
    }
    return reading;
}

QByteArray HidSimAnemometer::ReportLocked(const QByteArray &payload, quint8 reportId) const
{
    // With input length 65, an 8-byte payload is padded with zeros to 64 bytes, giving a 65-byte
    // report. If FAnswerLength is 0 or more, the payload is only cut and never padded, so 0 yields
    // a report of just the identifier.
    QByteArray data = payload.left(qMax(FInputLength - 1, 0));
    if (FAnswerLength >= 0)
        data = data.left(FAnswerLength);
    else if (data.size() < FInputLength - 1)
        data.append(QByteArray(FInputLength - 1 - data.size(), '\0'));
    return QByteArray(1, static_cast<char>(reportId)) + data;
}

void HidSimAnemometer::QueueLocked(const QByteArray &payload, quint8 reportId)
{
    const QByteArray report = ReportLocked(payload, reportId);
    // Every live port gets its own copy of the same report.
    for (const std::weak_ptr<Port> &weak : FPorts) {
        if (const std::shared_ptr<Port> port = weak.lock())
            port->Queue.push_back(report);
    }
}
