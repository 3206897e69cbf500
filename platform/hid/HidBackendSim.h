#pragma once

#include "HidBackend.h"

// The simulated back end: the anemometers plugged into HidSimBus.
class HidBackendSim : public HidBackend
{
    Q_OBJECT
public:
    explicit HidBackendSim(QObject *parent = nullptr);

    std::vector<HidDeviceInfo> Enumerate() override;
    std::unique_ptr<HidConnection> Open(const HidDeviceInfo &info, QString *error) override;
};
