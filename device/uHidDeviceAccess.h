#pragma once

#include "uSingletonObject.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

class HidController;
class HidDevice;
struct HidDeviceInfo;
class TOption;

namespace uHidDeviceAccess {
// Lets only one instrument window at a time use the instrument: set by a
// successful Start of the live or the import window, cleared by every Stop.
// The link itself never looks at it.
extern bool HidBusy;
} // namespace uHidDeviceAccess

// The one process-wide link to the anemometer. It checks out every attached
// HID device, selects the instrument by the identifiers of the options
// (VID, PID), writes requests to it, keeps the bytes of the last input report
// in Receive and calls OnReadData after each one. It never goes away while the
// program runs; everything happens on the user-interface thread.
class THidDeviceAccess : public TSingleton<THidDeviceAccess>
{
public:
    using ReadDataEvent = std::function<void(THidDeviceAccess *sender)>;

    static QString ClassName() { return QStringLiteral("THidDeviceAccess"); }
    static TFreeAction GetDefaultFreeAction() { return faNone; }
    static bool CanChangeFreeAction() { return false; }

    HidController *GetHidCtrl();
    HidController *HidCtrl() { return GetHidCtrl(); }
    // The selected instrument, or none when it is not attached. Reading it
    // selects again when needed and attaches the data handler.
    ::HidDevice *GetHidDevice();
    ::HidDevice *HidDevice() { return GetHidDevice(); }
    // Writes one output report of the instrument's output report length from
    // the start of `values` (byte 0 = report identifier); missing bytes are
    // sent as zeros. False when nothing could be written.
    bool WriteDevice(const QByteArray &values);
    // Empties Receive if it exists.
    void ClearReceive();
    // The bytes (0..255) of the last input report, report identifier left out.
    QList<int> &GetReceive();
    QList<int> &Receive() { return GetReceive(); }

    const ReadDataEvent &OnReadData() const { return FOnReadData; }
    // None stops the handling of reports (they are still kept in Receive).
    void SetOnReadData(ReadDataEvent handler) { FOnReadData = std::move(handler); }

protected:
    void InitializeInstance() override;
    void FinalizeInstance() override;

private:
    friend class TSingleton<THidDeviceAccess>;
    THidDeviceAccess();
    ~THidDeviceAccess() override;

    std::vector<std::unique_ptr<::HidDevice>> &GetHidDevices();
    TOption *GetOption();
    ::HidDevice *FindHidDevice();
    bool IsInstrument(const ::HidDevice &device);
    void AttachDataHandler(::HidDevice *device);
    void FreeHidDevices();

    void HidCtrlDeviceChange();
    bool HidCtrlEnumerate(const HidDeviceInfo &info, int index);
    void HidDeviceData(::HidDevice *device, quint8 reportId, const QByteArray &data);

    std::unique_ptr<HidController> FHidCtrl;
    std::unique_ptr<std::vector<std::unique_ptr<::HidDevice>>> FHidDevices;
    ::HidDevice *FHidDevice = nullptr; // one of FHidDevices, not owned
    TOption *FOption = nullptr; // a reference kept for good
    std::unique_ptr<QList<int>> FReceive;
    ReadDataEvent FOnReadData;
};
