#pragma once

#include "HidBackend.h"

#include <QObject>

#include <memory>
#include <mutex>
#include <vector>

class HidSimAnemometer;

// The simulated USB bus that every simulated back end of the process looks
// at, so that the link and the main window see the same instruments. Tests
// plug and unplug anemometers here (from any thread); each change reaches the
// controllers as a device-change notice through their event loop.
class HidSimBus : public QObject
{
    Q_OBJECT
public:
    static HidSimBus &Instance();

    // Attaches the anemometer at the end of the bus; one that was attached
    // before gets its old path again.
    void Plug(const std::shared_ptr<HidSimAnemometer> &anemometer);
    void Unplug(const std::shared_ptr<HidSimAnemometer> &anemometer);
    // Makes an anemometer with these identifiers and plugs it in.
    std::shared_ptr<HidSimAnemometer> PlugNew(quint16 vendorId = 0x1234, quint16 productId = 0x5678);
    // Unplugs and forgets every anemometer.
    void Clear();
    // One anemometer that reads and holds a few records, for trying the
    // program without the instrument.
    void PlugDemo();

    std::vector<HidDeviceInfo> Devices() const;
    std::shared_ptr<HidSimAnemometer> Find(const QString &path) const;

Q_SIGNALS:
    void Changed();

private:
    HidSimBus() = default;
    struct Slot
    {
        std::shared_ptr<HidSimAnemometer> Anemometer;
        QString Path;
        bool Attached = false;
        quint64 Order = 0;
    };

    mutable std::mutex FMutex;
    std::vector<Slot> FSlots;
    quint64 FNextOrder = 0;
    int FNextNumber = 0;
};
