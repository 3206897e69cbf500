#pragma once

#include "HidBackend.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class HidDevice;
class HidReadThread;

// Keeps the list of attached HID devices of one back end, raises a notice on
// every change of that list and checks devices out for exclusive use.
//
// Notices come on the thread the controller lives on (the user-interface
// thread): first DeviceRemoval / DeviceArrival for each device that went or
// came, then the OnDeviceChange handler, then DeviceChange. Shortly after
// construction one notice reports every attached device as an arrival.
//
// A device object freed while its device is open hands its connection and
// read thread back with it. They are kept until the event loop runs again, so
// that a user that frees its devices and checks them out again on every
// notice, for whatever device changed, takes them over as they are: the
// reader of a device that did not change goes on reading and is never
// stopped and started again.
class HidController : public QObject
{
    Q_OBJECT
public:
    using DeviceChangeHandler = std::function<void()>;
    // Called by Enumerate for each attached device with its index in the
    // list; returning false ends the enumeration.
    using EnumerateHandler = std::function<bool(const HidDeviceInfo &info, int index)>;

    // The program's back end (see HidBackend::CreateDefault).
    explicit HidController(QObject *parent = nullptr);
    explicit HidController(std::unique_ptr<HidBackend> backend, QObject *parent = nullptr);
    ~HidController() override;

    // Assigning a handler brings the list up to date at once and, when any
    // device is attached, raises the handler right away.
    void SetOnDeviceChange(DeviceChangeHandler handler);
    void SetOnEnumerate(EnumerateHandler handler);

    // Calls the enumeration handler for every attached device, in list order;
    // does nothing without a handler.
    void Enumerate();

    int Count() const { return static_cast<int>(FList.size()); }
    const HidDeviceInfo &DeviceInfo(int index) const { return FList.at(static_cast<size_t>(index)); }
    bool IsCheckedOut(int index) const;

    // Reserves the device at `index` and yields its object; false when the
    // index is out of range or the device is checked out already. Freeing
    // the object hands the device back.
    bool CheckOutByIndex(std::unique_ptr<HidDevice> &device, int index);

    // Reads the list again and raises a notice whether or not it changed.
    void Refresh();

Q_SIGNALS:
    void DeviceChange();
    void DeviceArrival(const HidDeviceInfo &info);
    void DeviceRemoval(const HidDeviceInfo &info);

private:
    friend class HidDevice;
    // What a freed device object leaves behind: its connection and reader.
    struct Kept
    {
        HidDeviceInfo Info;
        std::unique_ptr<HidConnection> Connection;
        std::unique_ptr<HidReadThread> Reader;
    };
    void CheckIn(const QString &path, Kept kept);
    // The connection and reader kept for that device, when it is still
    // attached; false when there are none.
    bool TakeKept(const HidDeviceInfo &info, Kept &kept);
    // Stops and closes what no device object took over.
    void DropKept();
    // Returns true when the list changed.
    bool UpdateList();
    void RaiseDeviceChange();

    std::unique_ptr<HidBackend> FBackend;
    std::vector<HidDeviceInfo> FList;
    QSet<QString> FCheckedOut;
    std::vector<Kept> FKept;
    bool FDropKeptPosted = false;
    DeviceChangeHandler FOnDeviceChange;
    EnumerateHandler FOnEnumerate;
};
