#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// One attached HID device as a back end sees it.
struct HidDeviceInfo
{
    QString Path; // unique while the device stays attached
    quint16 VendorID = 0;
    quint16 ProductID = 0;
    QString Product;
    QString Serial;
    // Report lengths in bytes, the report identifier byte included (0: none).
    int InputReportByteLength = 0;
    int OutputReportByteLength = 0;

    bool SameDevice(const HidDeviceInfo &other) const
    {
        return Path == other.Path && VendorID == other.VendorID && ProductID == other.ProductID;
    }
};

// An opened device. Write runs on the user-interface thread, Read on the
// device's read thread; Cancel may come from any thread.
class HidConnection
{
public:
    virtual ~HidConnection() = default;

    // Writes one output report; byte 0 is the report identifier.
    virtual bool Write(const quint8 *report, int length) = 0;
    // Reads one input report into `buffer`, report identifier first. Returns
    // the byte count; 0 when nothing came within `timeoutMs` (negative: no
    // limit), when the read was cancelled or its wait interrupted; -1 when
    // the read failed, after which Attached() tells whether for good.
    virtual int Read(quint8 *buffer, int capacity, int timeoutMs) = 0;
    // Makes a waiting Read (and every later one) return 0 at once, until
    // Resume().
    virtual void Cancel() = 0;
    virtual void Resume() = 0;
    // False once the device this connection was opened on is gone (a device
    // plugged in again is another one). Any thread.
    virtual bool Attached() = 0;
};

// The source of device lists and connections: hidraw through hidapi, or the
// simulated anemometers. DevicesChanged is raised on the thread the back end
// lives on whenever devices may have come or gone.
class HidBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::vector<HidDeviceInfo> Enumerate() = 0;
    // Null with a reason in `error` when the device cannot be opened for
    // reading and writing.
    virtual std::unique_ptr<HidConnection> Open(const HidDeviceInfo &info, QString *error) = 0;

    // The back end of the whole program: the simulated one when the
    // environment variable QUORVEL_HID is "sim", hidraw otherwise.
    static std::unique_ptr<HidBackend> CreateDefault();
    static bool SimulationSelected();
    // Tests only: CreateDefault gives the simulated back end with an empty
    // bus, whatever the environment says.
    static void UseSimulationForTesting(bool on);

Q_SIGNALS:
    void DevicesChanged();
};
