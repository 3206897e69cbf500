/*
 * Keeps the back end's device list in FList, turns each DevicesChanged into a Refresh that
 * compares the new list with the old one and raises the notices, and tracks checked-out devices by
 * path. Freed device objects check in their connection and reader as Kept entries; an object
 * opening the same device takes them over through TakeKept, and a queued DropKept stops and closes
 * whatever is left, as it does when the application quits.
 */
#include "HidController.h"

#include "HidDevice.h"
#include "HidReadThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>

HidController::HidController(QObject *parent) : HidController(HidBackend::CreateDefault(), parent) { }

HidController::HidController(std::unique_ptr<HidBackend> backend, QObject *parent)
    : QObject(parent), FBackend(std::move(backend))
{
    connect(FBackend.get(), &HidBackend::DevicesChanged, this, &HidController::Refresh);
    // The first notice reports what is attached already.
    QTimer::singleShot(0, this, &HidController::Refresh);
    // Nothing is read once the event loop has ended.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &HidController::DropKept);
}

HidController::~HidController()
{
    // Handlers are cleared and the back end disconnected first, so no user code and no Refresh
    // runs while the kept readers are stopped and the members are torn down.
    FOnDeviceChange = nullptr;
    FOnEnumerate = nullptr;
    disconnect(FBackend.get(), nullptr, this, nullptr);
    DropKept();
}

void HidController::SetOnDeviceChange(DeviceChangeHandler handler)
{
    FOnDeviceChange = std::move(handler);
    if (!FOnDeviceChange)
        return;
    UpdateList();
    if (!FList.empty())
        RaiseDeviceChange();
}

void HidController::SetOnEnumerate(EnumerateHandler handler)
{
    FOnEnumerate = std::move(handler);
}

void HidController::Enumerate()
{
    // A copy of the list: a handler may run an event loop that changes it.
    const std::vector<HidDeviceInfo> list = FList;
    // The handler is copied for each device: a handler that replaces or clears FOnEnumerate takes
    // effect from the next device, and the running one stays alive.
    for (int index = 0; index < static_cast<int>(list.size()); ++index) {
        const EnumerateHandler handler = FOnEnumerate;
        if (!handler || !handler(list[static_cast<size_t>(index)], index))
            break;
    }
}

bool HidController::IsCheckedOut(int index) const
{
    return index >= 0 && index < Count() && FCheckedOut.contains(DeviceInfo(index).Path);
}

bool HidController::CheckOutByIndex(std::unique_ptr<HidDevice> &device, int index)
{
    // Cleared first, so a failed check-out always leaves `device` null.
    device.reset();
    if (index < 0 || index >= Count() || IsCheckedOut(index))
        return false;
    const HidDeviceInfo &info = DeviceInfo(index);
    FCheckedOut.insert(info.Path);
    device.reset(new HidDevice(this, FBackend.get(), info));
    return true;
}

void HidController::CheckIn(const QString &path, Kept kept)
{
    FCheckedOut.remove(path);
    if (!kept.Connection)
        return;
    FKept.push_back(std::move(kept));
    // DropKept is posted once per event-loop turn, however many objects check in before it runs.
    if (FDropKeptPosted)
        return;
    FDropKeptPosted = true;
    QMetaObject::invokeMethod(this, &HidController::DropKept, Qt::QueuedConnection);
}

bool HidController::TakeKept(const HidDeviceInfo &info, Kept &kept)
{
    const auto found = std::find_if(FKept.begin(), FKept.end(),
                                    [&](const Kept &item) { return item.Info.SameDevice(info); });
    // A device plugged in again under the same name is another one.
    if (found == FKept.end() || !found->Connection->Attached())
        return false;
    // A match whose device is detached stays in FKept for DropKept to close.
    kept = std::move(*found);
    FKept.erase(found);
    return true;
}

void HidController::DropKept()
{
    // The flag is cleared and FKept swapped out first, so a check-in during the loop starts a new
    // batch and posts another DropKept.
    FDropKeptPosted = false;
    std::vector<Kept> kept;
    kept.swap(FKept);
    for (Kept &item : kept) {
        if (item.Reader)
            item.Reader->Stop();
        // The reader goes before the connection, since a read thread works on a reference to its
        // connection.
        item.Reader.reset();
        item.Connection.reset();
    }
}

void HidController::Refresh()
{
    UpdateList();
    RaiseDeviceChange();
}

bool HidController::UpdateList()
{
    std::vector<HidDeviceInfo> current = FBackend->Enumerate();
    auto contains = [](const std::vector<HidDeviceInfo> &list, const HidDeviceInfo &info) {
        return std::any_of(list.begin(), list.end(),
                           [&](const HidDeviceInfo &item) { return item.SameDevice(info); });
    };
    std::vector<HidDeviceInfo> removed;
    std::vector<HidDeviceInfo> arrived;
    for (const HidDeviceInfo &info : FList) {
        if (!contains(current, info))
            removed.push_back(info);
    }
    for (const HidDeviceInfo &info : current) {
        if (!contains(FList, info))
            arrived.push_back(info);
    }
    // FList is replaced before the signals, so their slots see the new list through Count and
    // DeviceInfo. With FList {A, B} and current {B, C}, A is a removal and C an arrival; a device
    // matches only on path, vendor and product together.
    FList = std::move(current);
    for (const HidDeviceInfo &info : removed)
        Q_EMIT DeviceRemoval(info);
    for (const HidDeviceInfo &info : arrived)
        Q_EMIT DeviceArrival(info);
    return !removed.empty() || !arrived.empty();
}

void HidController::RaiseDeviceChange()
{
    const DeviceChangeHandler handler = FOnDeviceChange;
    if (handler)
        handler();
    Q_EMIT DeviceChange();
}
