#include "HidBackendHidapi.h"

#include "HidFdReader.h"
#include "HidReportDescriptor.h"
#include "UdevMonitor.h"

#include <QThread>
#include <QTimer>

#include <hidapi.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace {

constexpr int kPollIntervalMs = 2000;
// Right after a device appears udev may not have granted access yet.
constexpr int kOpenAttempts = 4;
constexpr int kOpenRetryMs = 50;
// Reports of a full-speed device when its descriptor cannot be read.
constexpr int kFallbackReportLength = 65;

bool HidapiReady()
{
    static std::once_flag once;
    static bool ready = false;
    // hid_exit is never called: connections may outlive every back end.
    std::call_once(once, [] { ready = hid_init() == 0; });
    return ready;
}

QString WideText(const wchar_t *text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

struct HidCloser
{
    void operator()(hid_device *device) const { hid_close(device); }
};
using HidHandle = std::unique_ptr<hid_device, HidCloser>;

// Reads go through a descriptor of their own, polled together with a
// wake-up descriptor, so that stopping a reader never waits for a report;
// writes go through hidapi. (hidapi keeps one error text per handle and
// replaces it in every call, so a reader and a writer sharing a handle could
// free it twice.)
class HidapiConnection : public HidConnection
{
public:
    HidapiConnection(std::unique_ptr<HidFdReader> reader, HidHandle writer, bool numbered)
        : FReader(std::move(reader)), FWriter(std::move(writer)), FNumbered(numbered)
    { }

    bool Write(const quint8 *report, int length) override
    {
        return hid_write(FWriter.get(), report, static_cast<size_t>(length)) == length;
    }

    int Read(quint8 *buffer, int capacity, int timeoutMs) override
    {
        if (capacity < 1)
            return 0;
        if (FNumbered)
            return FReader->Read(buffer, capacity, timeoutMs);
        // hidraw leaves out the identifier of unnumbered reports; the program
        // always sees one, 0, as Windows gives it.
        const int count = FReader->Read(buffer + 1, capacity - 1, timeoutMs);
        if (count <= 0)
            return count;
        buffer[0] = 0;
        return count + 1;
    }

    void Cancel() override { FReader->Cancel(); }
    void Resume() override { FReader->Resume(); }
    bool Attached() override { return FReader->Attached(); }

private:
    std::unique_ptr<HidFdReader> FReader;
    HidHandle FWriter;
    bool FNumbered;
};

} // namespace

HidBackendHidapi::HidBackendHidapi(QObject *parent) : HidBackend(parent)
{
    HidapiReady();
    FMonitor = new UdevMonitor(QStringLiteral("hidraw"), this);
    if (FMonitor->IsActive()) {
        connect(FMonitor, &UdevMonitor::DeviceEvent, this, &HidBackend::DevicesChanged);
        return;
    }
    FLastSignature = Signature(Enumerate());
    FPollTimer = new QTimer(this);
    FPollTimer->setInterval(kPollIntervalMs);
    connect(FPollTimer, &QTimer::timeout, this, &HidBackendHidapi::Poll);
    FPollTimer->start();
}

HidBackendHidapi::~HidBackendHidapi() = default;

std::vector<HidDeviceInfo> HidBackendHidapi::Enumerate()
{
    std::vector<HidDeviceInfo> devices;
    if (!HidapiReady())
        return devices;
    hid_device_info *list = hid_enumerate(0, 0);
    for (const hid_device_info *item = list; item; item = item->next) {
        const QString path = QString::fromUtf8(item->path ? item->path : "");
        bool known = false;
        for (const HidDeviceInfo &device : devices)
            known = known || device.Path == path;
        if (path.isEmpty() || known) // one entry per top-level collection
            continue;
        HidDeviceInfo info;
        info.Path = path;
        info.VendorID = item->vendor_id;
        info.ProductID = item->product_id;
        info.Product = WideText(item->product_string);
        info.Serial = WideText(item->serial_number);
        const QByteArray descriptor = HidReportDescriptor::ReadForDevNode(path);
        if (descriptor.isEmpty()) {
            info.InputReportByteLength = kFallbackReportLength;
            info.OutputReportByteLength = kFallbackReportLength;
        } else {
            const HidReportDescriptor::ReportLengths lengths = HidReportDescriptor::Parse(descriptor);
            info.InputReportByteLength = lengths.Input;
            info.OutputReportByteLength = lengths.Output;
        }
        devices.push_back(info);
    }
    hid_free_enumeration(list);
    return devices;
}

std::unique_ptr<HidConnection> HidBackendHidapi::Open(const HidDeviceInfo &info, QString *error)
{
    if (!HidapiReady()) {
        if (error)
            *error = QStringLiteral("The HID library could not be started.");
        return nullptr;
    }
    const QByteArray path = info.Path.toUtf8();
    for (int attempt = 1;; ++attempt) {
        errno = 0;
        HidHandle writer(hid_open_path(path.constData()));
        int openError = errno;
        std::unique_ptr<HidFdReader> reader = writer ? HidFdReader::Open(path, &openError) : nullptr;
        if (reader && writer) {
            const QByteArray descriptor = HidReportDescriptor::ReadForDevNode(info.Path);
            const bool numbered = HidReportDescriptor::Parse(descriptor).Numbered;
            return std::make_unique<HidapiConnection>(std::move(reader), std::move(writer), numbered);
        }
        const QString reason =
                writer ? QString::fromLocal8Bit(std::strerror(openError)) : WideText(hid_error(nullptr));
        const bool permission = openError == EACCES || openError == EPERM ||
                                reason.contains(QLatin1String("Permission denied"));
        if (!permission || attempt >= kOpenAttempts) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(info.Path, reason);
            return nullptr;
        }
        QThread::msleep(kOpenRetryMs);
    }
}

void HidBackendHidapi::Poll()
{
    const QStringList signature = Signature(Enumerate());
    if (signature == FLastSignature)
        return;
    FLastSignature = signature;
    Q_EMIT DevicesChanged();
}

QStringList HidBackendHidapi::Signature(const std::vector<HidDeviceInfo> &devices)
{
    QStringList signature;
    for (const HidDeviceInfo &device : devices) {
        // A device node made anew (unplugged and plugged again between two
        // polls, under the same name) has another inode.
        struct stat status
        {
        };
        const QByteArray path = device.Path.toLocal8Bit();
        const quint64 inode = ::stat(path.constData(), &status) == 0 ? status.st_ino : 0;
        signature.append(QStringLiteral("%1 %2:%3 %4")
                                 .arg(device.Path)
                                 .arg(device.VendorID)
                                 .arg(device.ProductID)
                                 .arg(inode));
    }
    return signature;
}
