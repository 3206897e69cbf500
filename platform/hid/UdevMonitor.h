#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;

// Watches udev for devices of one subsystem coming and going. Active only
// where a udev daemon runs: without /run/udev/control a monitor opens but
// never hears anything, and the caller has to poll instead.
class UdevMonitor : public QObject
{
    Q_OBJECT
public:
    explicit UdevMonitor(const QString &subsystem, QObject *parent = nullptr);
    ~UdevMonitor() override;

    bool IsActive() const { return FNotifier != nullptr; }

Q_SIGNALS:
    // action is "add" or "remove"; devNode e.g. "/dev/hidraw3".
    void DeviceEvent(const QString &action, const QString &devNode);

private:
    void ReadEvents();

    struct UdevDeleter
    {
        void operator()(udev *handle) const;
    };
    struct MonitorDeleter
    {
        void operator()(udev_monitor *handle) const;
    };
    std::unique_ptr<udev, UdevDeleter> FUdev;
    std::unique_ptr<udev_monitor, MonitorDeleter> FMonitor;
    QSocketNotifier *FNotifier = nullptr; // child of this
};
