#include "uHidDeviceAccess.h"

#include "HidController.h"
#include "HidDevice.h"
#include "uOption.h"

#include <QtDebug>

#include <algorithm>

namespace uHidDeviceAccess {
bool HidBusy = false;
} // namespace uHidDeviceAccess

THidDeviceAccess::THidDeviceAccess() = default;

THidDeviceAccess::~THidDeviceAccess() = default;

void THidDeviceAccess::InitializeInstance()
{
    TSingleton<THidDeviceAccess>::InitializeInstance();
    FHidCtrl.reset();
    FHidDevice = nullptr;
    GetHidDevices().clear();
    // Creates the controller with both handlers, so this first enumeration
    // already checks out every device and selects the instrument.
    GetHidCtrl()->Enumerate();
}

void THidDeviceAccess::FinalizeInstance()
{
    TSingleton<THidDeviceAccess>::FinalizeInstance();
    FHidDevice = nullptr;
    FHidDevices.reset();
    FHidCtrl.reset();
    FReceive.reset();
    if (TOption *option = std::exchange(FOption, nullptr))
        option->Free();
}

HidController *THidDeviceAccess::GetHidCtrl()
{
    if (!FHidCtrl) {
        FHidCtrl = std::make_unique<HidController>();
        // This order: the device-change handler runs at once while no
        // enumeration handler is there yet, so it checks out nothing.
        FHidCtrl->SetOnDeviceChange([this] { HidCtrlDeviceChange(); });
        FHidCtrl->SetOnEnumerate(
                [this](const HidDeviceInfo &info, int index) { return HidCtrlEnumerate(info, index); });
    }
    return FHidCtrl.get();
}

std::vector<std::unique_ptr<::HidDevice>> &THidDeviceAccess::GetHidDevices()
{
    if (!FHidDevices)
        FHidDevices = std::make_unique<std::vector<std::unique_ptr<::HidDevice>>>();
    return *FHidDevices;
}

TOption *THidDeviceAccess::GetOption()
{
    if (!FOption)
        FOption = TOption::Create();
    return FOption;
}

QList<int> &THidDeviceAccess::GetReceive()
{
    if (!FReceive)
        FReceive = std::make_unique<QList<int>>();
    return *FReceive;
}

void THidDeviceAccess::ClearReceive()
{
    if (FReceive)
        FReceive->clear();
}

bool THidDeviceAccess::IsInstrument(const ::HidDevice &device)
{
    return device.VendorID() == GetOption()->VID() && device.ProductID() == GetOption()->PID();
}

void THidDeviceAccess::AttachDataHandler(::HidDevice *device)
{
    device->SetOnData([this](::HidDevice *sender, quint8 reportId, const QByteArray &data) {
        HidDeviceData(sender, reportId, data);
    });
}

::HidDevice *THidDeviceAccess::FindHidDevice()
{
    for (const std::unique_ptr<::HidDevice> &device : GetHidDevices()) {
        if (IsInstrument(*device))
            return device.get();
    }
    return nullptr;
}

::HidDevice *THidDeviceAccess::GetHidDevice()
{
    std::vector<std::unique_ptr<::HidDevice>> &devices = GetHidDevices();
    if (devices.empty()) {
        FHidDevice = nullptr;
    } else {
        const bool listed = std::any_of(
                devices.begin(), devices.end(),
                [this](const std::unique_ptr<::HidDevice> &device) { return device.get() == FHidDevice; });
        if (!FHidDevice || !listed)
            FHidDevice = FindHidDevice();
    }
    if (FHidDevice)
        AttachDataHandler(FHidDevice);
    return FHidDevice;
}

bool THidDeviceAccess::WriteDevice(const QByteArray &values)
{
    const QByteArray copy = values;
    ::HidDevice *device = GetHidDevice();
    if (!device)
        return false;
    const int length = device->OutputReportByteLength();
    if (length <= 0)
        return false;
    // A shorter buffer is filled up with zeros rather than read beyond.
    QByteArray report(length, '\0');
    std::copy_n(copy.constData(), std::min<qsizetype>(copy.size(), length), report.data());
    const bool written = device->WriteFile(reinterpret_cast<const quint8 *>(report.constData()), length);
    if (written)
        GetHidDevice(); // re-attaches the data handler
    return written;
}

void THidDeviceAccess::FreeHidDevices()
{
    // Moved out first: freeing a device stops its reader, and a handler
    // further up the stack must find a consistent (empty) list.
    std::vector<std::unique_ptr<::HidDevice>> old;
    old.swap(GetHidDevices());
    old.clear();
}

void THidDeviceAccess::HidCtrlDeviceChange()
{
    FHidDevice = nullptr;
    FreeHidDevices();
    GetHidCtrl()->Enumerate();
}

bool THidDeviceAccess::HidCtrlEnumerate(const HidDeviceInfo &info, int index)
{
    Q_UNUSED(info);
    std::unique_ptr<::HidDevice> device;
    if (!GetHidCtrl()->CheckOutByIndex(device, index))
        return true;
    ::HidDevice *checkedOut = device.get();
    GetHidDevices().push_back(std::move(device));
    if (IsInstrument(*checkedOut)) {
        FHidDevice = checkedOut;
        AttachDataHandler(checkedOut);
    }
    return true;
}

void THidDeviceAccess::HidDeviceData(::HidDevice *device, quint8 reportId, const QByteArray &data)
{
    Q_UNUSED(device);
    Q_UNUSED(reportId);
    QList<int> &receive = GetReceive();
    receive.clear();
    receive.reserve(data.size());
    for (const char byte : data)
        receive.append(static_cast<quint8>(byte));
    // A copy: the handler may replace or clear OnReadData.
    const ReadDataEvent handler = FOnReadData;
    if (!handler)
        return;
    // A failing handler loses this report only; the reader goes on.
    try {
        handler(this);
    } catch (const std::exception &error) {
        qWarning("A report handler failed, the report is dropped: %s", error.what());
    } catch (...) {
        qWarning("A report handler failed, the report is dropped");
    }
}
