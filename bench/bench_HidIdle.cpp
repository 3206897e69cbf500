// How much processor time the instrument link uses while nothing happens.
// Each scenario runs the event loop for a while (10 s, or the number of
// seconds given as the first argument) and prints the process's CPU time.
#include "HidBackend.h"
#include "HidBackendSim.h"
#include "HidController.h"
#include "HidDevice.h"
#include "HidSimAnemometer.h"
#include "HidSimBus.h"
#include "IdleLoop.h"
#include "ProcessPaths.h"
#include "uHidDeviceAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

// Runs setUp, lets pending events run once, measures over the given seconds, then calls tearDown
// so the next scenario starts without the previous one's link or instrument.
void Measure(const char *name, int seconds, const std::function<void()> &setUp,
             const std::function<void()> &tearDown)
{
    setUp();
    QCoreApplication::processEvents();
    IdleLoop::Measure(name, seconds);
    tearDown();
}

void FreeLink()
{
    // The link instance is released only when one exists; then the simulated bus is emptied and
    // pending events run before the next scenario.
    if (THidDeviceAccess::HasInstance())
        THidDeviceAccess::ReleaseInstance();
    HidSimBus::Instance().Clear();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // First argument as seconds, never below 1: "abc" gives toInt 0, raised to 1; no argument
    // gives 10.
    const int seconds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    QTemporaryDir dir;
    // The executable file is set to a name inside the temporary folder for the whole run and
    // cleared again before main returns.
    ProcessPaths::SetExecutableFileForTesting(dir.path() + QStringLiteral("/quorvel"));

    Measure(
            "link, hidraw back end, no device", seconds,
            [] {
                // Simulation off: the link is created on the hidraw back end with no instrument
                // attached.
                HidBackend::UseSimulationForTesting(false);
                THidDeviceAccess::Create()->HidDevice();
            },
            FreeLink);

    // Simulation stays on for every later scenario.
    HidBackend::UseSimulationForTesting(true);
    Measure(
            "link, simulated bus, no device", seconds, [] { THidDeviceAccess::Create()->HidDevice(); },
            FreeLink);

    std::unique_ptr<HidController> controller;
    std::unique_ptr<HidDevice> device;
    Measure(
            "simulated instrument checked out, no data handler", seconds,
            [&] {
                HidSimBus::Instance().PlugNew();
                controller = std::make_unique<HidController>(std::make_unique<HidBackendSim>());
                controller->SetOnDeviceChange([] {});
                // CheckOutByIndex fills device through the reference; index 0 is the simulated
                // instrument plugged just above.
                controller->CheckOutByIndex(device, 0);
                device->OpenFile();
            },
            [&] {
                // The device is reset before the controller it was checked out from, then the link
                // and bus go through FreeLink.
                device.reset();
                controller.reset();
                FreeLink();
            });

    // A plugged instrument with only the link, no controller.
    Measure(
            "link, simulated instrument, reader waiting", seconds,
            [] {
                HidSimBus::Instance().PlugNew();
                THidDeviceAccess::Create()->HidDevice();
            },
            FreeLink);

    ProcessPaths::SetExecutableFileForTesting(QString());
    return 0;
}
