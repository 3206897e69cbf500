#include "HidDevice.h"

#include "HidController.h"
#include "HidReadThread.h"

#include <QCoreApplication>
#include <QMetaObject>

HidDevice::HidDevice(HidController *controller, HidBackend *backend, const HidDeviceInfo &info)
    : FController(controller), FBackend(backend), FInfo(info)
{
    // Nothing is delivered once the event loop has ended.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &HidDevice::StopReading);
}

HidDevice::~HidDevice()
{
    if (!FController) {
        StopReading();
        FConnection.reset();
        return;
    }
    // An open device goes back with its connection and a reader that still
    // reads, for the next object of the same device to take over.
    HidController::Kept kept{FInfo, std::move(FConnection), std::move(FReader)};
    if (kept.Reader && !kept.Reader->Running()) {
        kept.Reader->Stop();
        kept.Reader.reset();
    }
    if (kept.Reader)
        kept.Reader->SetDeliver(nullptr);
    FController->CheckIn(FInfo.Path, std::move(kept));
}

bool HidDevice::OpenFile()
{
    if (FConnection)
        return true;
    if (FOpenTried || !FBackend)
        return false;
    FOpenTried = true;
    HidController::Kept kept;
    if (FController && FController->TakeKept(FInfo, kept)) {
        FConnection = std::move(kept.Connection);
        if (kept.Reader)
            AdoptReader(std::move(kept.Reader));
        return true;
    }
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
    // Opening may have taken over the reader of a freed object of this device.
    if (!FReader)
        FReader = std::make_unique<HidReadThread>(*FConnection, FInfo.InputReportByteLength, Receiver());
}

HidReadThread::Deliver HidDevice::Receiver()
{
    // The reader only lives while this object does; its deliveries check that
    // it is still there.
    QPointer<HidDevice> self(this);
    return [self](const QByteArray &report) {
        if (self)
            self->DeliverReport(report);
    };
}

void HidDevice::AdoptReader(std::unique_ptr<HidReadThread> reader)
{
    FReader = std::move(reader);
    FReader->SetDeliver(Receiver());
    // Taken over by an object that only opened the device: a reader runs
    // only for a data handler, which its new owner sets at once if at all.
    QMetaObject::invokeMethod(
            this,
            [this] {
                if (!FOnData)
                    StopReading();
            },
            Qt::QueuedConnection);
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
