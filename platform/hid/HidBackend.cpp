#include "HidBackend.h"

#include "HidBackendHidapi.h"
#include "HidBackendSim.h"
#include "HidSimBus.h"

#include <atomic>

namespace {
std::atomic<bool> simulationForTesting{false};
} // namespace

bool HidBackend::SimulationSelected()
{
    return qEnvironmentVariable("QUORVEL_HID").compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0;
}

void HidBackend::UseSimulationForTesting(bool on)
{
    simulationForTesting = on;
}

std::unique_ptr<HidBackend> HidBackend::CreateDefault()
{
    if (simulationForTesting)
        return std::make_unique<HidBackendSim>();
    if (SimulationSelected()) {
        // The whole program on the simulated bus, with one demo instrument
        // shared by all its controllers.
        if (HidSimBus::Instance().Devices().empty())
            HidSimBus::Instance().PlugDemo();
        return std::make_unique<HidBackendSim>();
    }
    return std::make_unique<HidBackendHidapi>();
}
