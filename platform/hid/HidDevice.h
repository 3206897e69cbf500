#pragma once

#include "HidBackend.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class HidController;
class HidReadThread;

// A device checked out from a HidController. It is opened for reading and
// writing on first need (a write or a data handler); a device that cannot be
// opened stays closed for the life of this object, and its writes fail.
// Destroying the object hands the device back to the controller; its
// connection and reader go with it, for a new object of the same device to
// take over (see HidController), and are stopped and closed otherwise.
class HidDevice : public QObject
{
    Q_OBJECT
public:
    // Called on the user-interface thread for every input report; `data` is
    // the report without its identifier.
    using DataHandler = std::function<void(HidDevice *device, quint8 reportId, const QByteArray &data)>;

    ~HidDevice() override;

    const HidDeviceInfo &Info() const { return FInfo; }
    quint16 VendorID() const { return FInfo.VendorID; }
    quint16 ProductID() const { return FInfo.ProductID; }
    int InputReportByteLength() const { return FInfo.InputReportByteLength; }
    int OutputReportByteLength() const { return FInfo.OutputReportByteLength; }

    // True when the device is open for reading and writing (opening it now
    // if this has not been tried yet).
    bool OpenFile();
    bool IsOpen() const { return FConnection != nullptr; }
    // Why the device could not be opened; empty while nothing failed.
    const QString &LastError() const { return FLastError; }

    // One synchronous write of `length` bytes from `report`, byte 0 being the
    // report identifier. True when the device took the report.
    bool WriteFile(const quint8 *report, int length);

    // A handler starts the read thread when none runs; another handler
    // replaces it without restarting; none stops the read thread.
    void SetOnData(DataHandler handler);
    bool HasOnData() const { return static_cast<bool>(FOnData); }
    bool Reading() const;

private:
    friend class HidController;
    HidDevice(HidController *controller, HidBackend *backend, const HidDeviceInfo &info);

    void DeliverReport(const QByteArray &report);
    void StopReading();
    // The delivery of a reader to this object.
    std::function<void(const QByteArray &)> Receiver();
    void AdoptReader(std::unique_ptr<HidReadThread> reader);

    QPointer<HidController> FController;
    QPointer<HidBackend> FBackend;
    HidDeviceInfo FInfo;
    bool FOpenTried = false;
    QString FLastError;
    std::unique_ptr<HidConnection> FConnection;
    std::unique_ptr<HidReadThread> FReader;
    DataHandler FOnData;
};
