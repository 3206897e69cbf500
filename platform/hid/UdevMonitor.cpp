/*
 * Wraps a libudev monitor filtered to one subsystem and turns its add and remove events into
 * DeviceEvent signals on the Qt event loop. The constructor stops silently at the first failing
 * step. This leaves FNotifier null, so IsActive reports false. When the socket becomes readable,
 * the notifier calls ReadEvents, which drains every waiting event.
 */
#include "UdevMonitor.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <libudev.h>

void UdevMonitor::UdevDeleter::operator()(udev *handle) const
{
    udev_unref(handle);
}

void UdevMonitor::MonitorDeleter::operator()(udev_monitor *handle) const
{
    udev_monitor_unref(handle);
}

UdevMonitor::UdevMonitor(const QString &subsystem, QObject *parent) : QObject(parent)
{
    if (!QFileInfo::exists(QStringLiteral("/run/udev/control")))
        return;
    FUdev.reset(udev_new());
    if (!FUdev)
        return;
    // The "udev" source delivers events after udev has processed them, so device nodes exist on
    // add.
    FMonitor.reset(udev_monitor_new_from_netlink(FUdev.get(), "udev"));
    if (!FMonitor)
        return;
    const QByteArray name = subsystem.toUtf8();
    if (udev_monitor_filter_add_match_subsystem_devtype(FMonitor.get(), name.constData(), nullptr) < 0 ||
        udev_monitor_enable_receiving(FMonitor.get()) < 0) {
        // A monitor that cannot filter or receive is dropped rather than kept half set up.
        FMonitor.reset();
        return;
    }
    const int fd = udev_monitor_get_fd(FMonitor.get());
    if (fd < 0) {
        FMonitor.reset();
        return;
    }
    FNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &UdevMonitor::ReadEvents);
}

UdevMonitor::~UdevMonitor()
{
    delete FNotifier; // before the monitor's socket closes
    FNotifier = nullptr;
}

void UdevMonitor::ReadEvents()
{
    // The socket is non-blocking: take every event that is waiting.
    while (udev_device *device = udev_monitor_receive_device(FMonitor.get())) {
        const char *action = udev_device_get_action(device);
        const char *node = udev_device_get_devnode(device);
        const QString actionText = QString::fromUtf8(action ? action : "");
        const QString nodeText = QString::fromUtf8(node ? node : "");
        // Action and node are copied into QStrings first, since their memory belongs to the device
        // being released.
        udev_device_unref(device);
        // Other actions, such as "change", are ignored.
        if (actionText == QLatin1String("add") || actionText == QLatin1String("remove"))
            Q_EMIT DeviceEvent(actionText, nodeText);
    }
}
