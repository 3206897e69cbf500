/*
 * Serves devices from the process-wide HidSimBus: Enumerate returns the bus's list, and Open finds
 * an anemometer by path, opens a port on it and wraps both in a SimConnection that forwards every
 * call to the anemometer together with that port.
 */
#include "HidBackendSim.h"

#include "HidSimAnemometer.h"
#include "HidSimBus.h"

namespace {

// Shared ownership keeps the anemometer and its port alive for as long as this connection lives.
class SimConnection : public HidConnection
{
public:
    SimConnection(std::shared_ptr<HidSimAnemometer> anemometer, std::shared_ptr<HidSimAnemometer::Port> port)
        : FAnemometer(std::move(anemometer)), FPort(std::move(port))
    { }

    bool Write(const quint8 *report, int length) override
    {
        return FAnemometer->Write(FPort, report, length);
    }
    int Read(quint8 *buffer, int capacity, int timeoutMs) override
    {
        return FAnemometer->Read(FPort, buffer, capacity, timeoutMs);
    }
    void Cancel() override { FAnemometer->SetCancelled(FPort, true); }
    void Resume() override { FAnemometer->SetCancelled(FPort, false); }
    bool Attached() override { return FAnemometer->Attached(FPort); }

private:
    std::shared_ptr<HidSimAnemometer> FAnemometer;
    std::shared_ptr<HidSimAnemometer::Port> FPort;
};

} // namespace

HidBackendSim::HidBackendSim(QObject *parent) : HidBackend(parent)
{
    HidSimBus &bus = HidSimBus::Instance();
    // Always through the event loop, as notices of real devices come.
    connect(&bus, &HidSimBus::Changed, this, &HidBackend::DevicesChanged, Qt::QueuedConnection);
}

std::vector<HidDeviceInfo> HidBackendSim::Enumerate()
{
    return HidSimBus::Instance().Devices();
}

std::unique_ptr<HidConnection> HidBackendSim::Open(const HidDeviceInfo &info, QString *error)
{
    const std::shared_ptr<HidSimAnemometer> anemometer = HidSimBus::Instance().Find(info.Path);
    // A path that the bus does not know when Open runs fails here, with a reason of its own.
    if (!anemometer) {
        if (error)
            *error = QStringLiteral("No such device");
        return nullptr;
    }
    // OpenPort is handed `error` and gives its own reason; its null result is passed on as it
    // comes.
    std::shared_ptr<HidSimAnemometer::Port> port = anemometer->OpenPort(error);
    if (!port)
        return nullptr;
    return std::make_unique<SimConnection>(anemometer, std::move(port));
}
