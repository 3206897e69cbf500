#include "HidDevice.h"

#include "HidController.h"
#include "HidReadThread.h"

#include <QCoreApplication>

HidDevice::HidDevice(HidController *controller, HidBackend *backend, const HidDeviceInfo &info)
    : FController(controller), FBackend(backend), FInfo(info)
{
    // Nothing is delivered once the event loop has ended.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &HidDevice::StopReading);
}

HidDevice::~HidDevice()
{
    StopReading();
    FConnection.reset();
    if (FController)
        FController->CheckIn(FInfo.Path);
}

bool HidDevice::OpenFile()
{
    if (FConnection)
        return true;
    if (FOpenTried || !FBackend)
        return false;
    FOpenTried = true;
    FConnection = FBackend->Open(FInfo, &FLastError);
    if (!FConnection && FLastError.isEmpty())
        FLastError = QStringLiteral("The device could not be opened.");
    return FConnection != nullptr;
}

bool HidDevice::WriteFile(const quint8 *report, int length)
{
    if (!report || length <= 0 || !OpenFile())
        return false;
    return FConnection->Write(report, length);
}

bool HidDevice::Reading() const
{
    return FReader && FReader->Running();
}

void HidDevice::SetOnData(DataHandler handler)
{
    FOnData = std::move(handler);
    if (!FOnData) {
        StopReading();
        return;
    }
    if (FReader || !OpenFile())
        return;
    // The reader only lives while this object does; its deliveries check that
    // it is still there.
    QPointer<HidDevice> self(this);
    FReader = std::make_unique<HidReadThread>(*FConnection, FInfo.InputReportByteLength,
                                              [self](const QByteArray &report) {
                                                  if (self)
                                                      self->DeliverReport(report);
                                              });
}

void HidDevice::StopReading()
{
    // Moved out first: a handler running further up the stack may ask again.
    std::unique_ptr<HidReadThread> reader = std::move(FReader);
    if (reader)
        reader->Stop();
}

void HidDevice::DeliverReport(const QByteArray &report)
{
    if (report.isEmpty())
        return;
    // A copy: the handler may replace FOnData or destroy this object, so
    // nothing of `this` is touched after the call.
    const DataHandler handler = FOnData;
    if (handler)
        handler(this, static_cast<quint8>(report.at(0)), report.mid(1));
}
