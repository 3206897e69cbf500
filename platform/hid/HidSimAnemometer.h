#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// An anemometer that lives in the process, for tests and for trying the
// program without the instrument (QUORVEL_HID=sim). It answers the
// current-reading command (0xB3) with its reading and the stored-records
// command (0xC4) with a header and its records, one input report each, and
// can be scripted to misbehave. Every member may be called from any thread.
class HidSimAnemometer
{
public:
    static constexpr quint8 kCurrentReading = 0xB3;
    static constexpr quint8 kStoredRecords = 0xC4;

    explicit HidSimAnemometer(quint16 vendorId = 0x1234, quint16 productId = 0x5678);

    quint16 VendorID() const { return FVendorID; }
    quint16 ProductID() const { return FProductID; }

    // The 8 reading bytes: flags, main mantissa and exponent, second mantissa
    // and exponent, big-endian.
    static QByteArray EncodeReading(quint16 flags, quint16 mainMantissa, quint8 mainExponent,
                                    quint16 secondMantissa, quint8 secondExponent);

    // Report lengths, the report identifier byte included (65 by default).
    void SetReportLengths(int input, int output);
    int InputReportByteLength() const;
    int OutputReportByteLength() const;
    // A device that cannot be opened (as without access rights).
    void SetOpenable(bool openable);
    bool Openable() const;

    // The answer to 0xB3 (8 bytes; more are sent as they are).
    void SetReading(const QByteArray &reading);
    // Each answer to 0xB3 moves the speed a little, as a real one would.
    void SetWandering(bool wandering);
    // The answer to 0xC4: a header with the record count, then the records.
    void SetStoredRecords(const QList<QByteArray> &records);
    // Header byte 0 = 0xC4: the instrument is recording and refuses.
    void SetRecording(bool recording);
    // The count the header announces; -1 for the number of records held.
    void SetAnnouncedCount(int count);
    // No answer to any command.
    void SetSilent(bool silent);
    // Payload bytes of each answer: -1 for the whole report, 0 for a report
    // of only its identifier, otherwise the first `length` bytes.
    void SetAnswerLength(int length);
    // A current reading on every read, unasked.
    void SetStreaming(bool streaming);
    // An input report with this payload, unasked.
    void SendReport(const QByteArray &payload, quint8 reportId = 0);
    // The next `count` reads fail although the device stays attached, as a
    // read interrupted or refused for a moment does.
    void FailReads(int count);

    // Every output report written to it so far, identifier first.
    QList<QByteArray> Writes() const;
    int WriteCount() const;
    bool Plugged() const;

    // ---- the simulated bus and its connections --------------------------
    struct Port;
    void SetPlugged(bool plugged);
    std::shared_ptr<Port> OpenPort(QString *error);
    bool Write(const std::shared_ptr<Port> &port, const quint8 *report, int length);
    int Read(const std::shared_ptr<Port> &port, quint8 *buffer, int capacity, int timeoutMs);
    void SetCancelled(const std::shared_ptr<Port> &port, bool cancelled);
    bool Attached(const std::shared_ptr<Port> &port) const;

private:
    bool Alive(const Port &port) const;
    void Answer(quint8 command);
    void QueueLocked(const QByteArray &payload, quint8 reportId = 0);
    QByteArray ReportLocked(const QByteArray &payload, quint8 reportId = 0) const;
    QByteArray CurrentReadingLocked();

    const quint16 FVendorID;
    const quint16 FProductID;
    mutable std::mutex FMutex;
    std::condition_variable FWake;
    std::vector<std::weak_ptr<Port>> FPorts;
    int FGeneration = 0;
    bool FPlugged = false;
    int FInputLength = 65;
    int FOutputLength = 65;
    bool FOpenable = true;
    QByteArray FReading;
    bool FWandering = false;
    int FAnswers = 0;
    QList<QByteArray> FRecords;
    bool FRecording = false;
    int FAnnouncedCount = -1;
    bool FSilent = false;
    int FAnswerLength = -1;
    bool FStreaming = false;
    int FFailingReads = 0;
    QList<QByteArray> FWrites;
};
