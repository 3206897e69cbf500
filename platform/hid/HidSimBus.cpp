/*
 * Keeps the process-wide list of simulated anemometers that simulated back ends enumerate and open
 * by path. Each slot holds the anemometer, its path, whether it is attached, and a plug-order
 * stamp. Plug, Unplug and Clear change the slots under FMutex and set the anemometer's plugged
 * state to match. They emit Changed only after releasing the lock, and only when something
 * changed. Devices lists attached slots in plug order, and Find maps a path back to its attached
 * anemometer.
 */
#include "HidSimBus.h"

#include "HidSimAnemometer.h"

#include <algorithm>

HidSimBus &HidSimBus::Instance()
{
    // A function-local static, built once on first use; C++ makes that first construction
    // thread-safe.
    static HidSimBus bus;
    return bus;
}

void HidSimBus::Plug(const std::shared_ptr<HidSimAnemometer> &anemometer)
{
    if (!anemometer)
        return;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        auto found = std::find_if(FSlots.begin(), FSlots.end(),
                                  [&](const Slot &slot) { return slot.Anemometer == anemometer; });
        if (found == FSlots.end()) {
            Slot slot;
            slot.Anemometer = anemometer;
            // Numbers are never reused, and a slot keeps its path across unplug and replug.
            slot.Path = QStringLiteral("sim:hidraw%1").arg(FNextNumber++);
            FSlots.push_back(slot);
            found = FSlots.end() - 1;
        } else if (found->Attached) {
            return;
        }
        found->Attached = true;
        // A fresh stamp means a replugged anemometer is listed after every other one.
        found->Order = FNextOrder++;
        anemometer->SetPlugged(true);
    }
    Q_EMIT Changed();
}

void HidSimBus::Unplug(const std::shared_ptr<HidSimAnemometer> &anemometer)
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        auto found = std::find_if(FSlots.begin(), FSlots.end(),
                                  [&](const Slot &slot) { return slot.Anemometer == anemometer; });
        if (found == FSlots.end() || !found->Attached)
            return;
        found->Attached = false;
        anemometer->SetPlugged(false);
    }
    Q_EMIT Changed();
}

std::shared_ptr<HidSimAnemometer> HidSimBus::PlugNew(quint16 vendorId, quint16 productId)
{
    auto anemometer = std::make_shared<HidSimAnemometer>(vendorId, productId);
    Plug(anemometer);
    return anemometer;
}

void HidSimBus::Clear()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        if (FSlots.empty())
            return;
        // The slots are forgotten, so plugging the same anemometer again gives it a new path.
        for (Slot &slot : FSlots)
            slot.Anemometer->SetPlugged(false);
        FSlots.clear();
    }
    Q_EMIT Changed();
}

void HidSimBus::PlugDemo()
{
    auto anemometer = std::make_shared<HidSimAnemometer>();
    anemometer->SetWandering(true);
    QList<QByteArray> records;
    for (int index = 0; index < 5; ++index)
        records.append(HidSimAnemometer::EncodeReading(0xA100, static_cast<quint16>(20 + 5 * index), 0xFF,
                                                       static_cast<quint16>(200 + index), 0xFF));
    anemometer->SetStoredRecords(records);
    Plug(anemometer);
}

std::vector<HidDeviceInfo> HidSimBus::Devices() const
{
    // Pointers into FSlots stay valid because the lock is held until the list is built.
    std::vector<const Slot *> attached;
    std::lock_guard<std::mutex> lock(FMutex);
    for (const Slot &slot : FSlots) {
        if (slot.Attached)
            attached.push_back(&slot);
    }
    std::sort(attached.begin(), attached.end(),
              [](const Slot *left, const Slot *right) { return left->Order < right->Order; });
    std::vector<HidDeviceInfo> devices;
    for (const Slot *slot : attached) {
        HidDeviceInfo info;
        info.Path = slot->Path;
        info.VendorID = slot->Anemometer->VendorID();
        info.ProductID = slot->Anemometer->ProductID();
        info.Product = QStringLiteral("Simulated anemometer");
        info.InputReportByteLength = slot->Anemometer->InputReportByteLength();
        info.OutputReportByteLength = slot->Anemometer->OutputReportByteLength();
        devices.push_back(info);
    }
    return devices;
}

std::shared_ptr<HidSimAnemometer> HidSimBus::Find(const QString &path) const
{
    std::lock_guard<std::mutex> lock(FMutex);
    for (const Slot &slot : FSlots) {
        // A detached slot keeps its path but is not found, so a stale path resolves to null.
        if (slot.Path == path && slot.Attached)
            return slot.Anemometer;
    }
    return nullptr;
}
