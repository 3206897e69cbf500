#pragma once

#include "HidBackend.h"

#include <QStringList>

class QTimer;
class UdevMonitor;

// Real devices through hidapi's hidraw back end. Device changes come from
// udev's monitor (every add or remove of a hidraw node is a notice, since a
// quick replug may bring the same node back); where no udev daemon runs, the
// device list is polled every 2 s instead and a change of it, a remade node
// included, raises the same notice.
class HidBackendHidapi : public HidBackend
{
    Q_OBJECT
public:
    explicit HidBackendHidapi(QObject *parent = nullptr);
    ~HidBackendHidapi() override;

    std::vector<HidDeviceInfo> Enumerate() override;
    std::unique_ptr<HidConnection> Open(const HidDeviceInfo &info, QString *error) override;

    bool Polling() const { return FPollTimer != nullptr; }

private:
    void Poll();
    static QStringList Signature(const std::vector<HidDeviceInfo> &devices);

    UdevMonitor *FMonitor = nullptr; // child of this
    QTimer *FPollTimer = nullptr; // child of this
    QStringList FLastSignature;
};
