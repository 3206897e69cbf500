/*
 * Tests the HID layer against the simulated bus. A HidController over a HidBackendSim lists
 * plugged simulated anemometers and reports arrivals, removals and change notices through the
 * event loop. It hands out HidDevice objects that only one holder can have at a time, and those
 * devices pass input reports to handlers on the UI thread. Every fixture test starts and ends with
 * an empty process-wide bus and a drained event loop. The fixture creates the controller lazily
 * and frees the device before the controller. The last tests cover the hidapi back end and the
 * environment switch that picks the simulated one.
 */
#include "EventLoop.h"
#include "HidBackendHidapi.h"
#include "HidBackendSim.h"
#include "HidController.h"
#include "HidDevice.h"
#include "HidSimAnemometer.h"
#include "HidSimBus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs pending events twice, so events posted while the first batch is handled are handled as
// well.
void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

struct Report
{
    quint8 Id;
    QByteArray Data;
};

class HidLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The bus is a process-wide instance, so devices plugged by an earlier test would
        // otherwise still be attached here.
        HidSimBus::Instance().Clear();
        Settle();
    }
    void TearDown() override
    {
        // Freeing the device first releases its check-out while its controller still exists.
        FDevice.reset();
        FController.reset();
        HidSimBus::Instance().Clear();
        Settle();
    }

    HidController &Controller()
    {
        // Created only on first use, so a test can plug devices before the controller first looks
        // at the bus.
        if (!FController)
            FController = std::make_unique<HidController>(std::make_unique<HidBackendSim>());
        return *FController;
    }

    // Checks out the device at `index` and collects its reports.
    HidDevice &CheckOut(int index = 0)
    {
        // The device lands in FDevice, so the fixture owns it and TearDown frees it.
        EXPECT_TRUE(Controller().CheckOutByIndex(FDevice, index));
        return *FDevice;
    }

    void Collect()
    {
        // Replaces any earlier handler; FReports keeps the reports in arrival order.
        FDevice->SetOnData([this](HidDevice *, quint8 id, const QByteArray &data) {
            FReports.push_back({id, data});
        });
    }

    std::unique_ptr<HidController> FController;
    std::unique_ptr<HidDevice> FDevice;
    std::vector<Report> FReports;
};

} // namespace

TEST_F(HidLayerTest, FirstNoticeReportsAttachedDevicesAsArrivals)
{
    auto anemometer = HidSimBus::Instance().PlugNew(0x1234, 0x5678);
    HidSimBus::Instance().PlugNew(0x0AAA, 0x0BBB);
    Settle();
    std::vector<HidDeviceInfo> arrivals;
    int notices = 0;
    // Built after both devices are plugged, so its first notice must list them as arrivals, in
    // plug order.
    auto controller = std::make_unique<HidController>(std::make_unique<HidBackendSim>());
    // Connecting after construction still catches the first notice, because notices come through
    // the event loop, which runs only while WaitFor waits.
    QObject::connect(controller.get(), &HidController::DeviceArrival,
                     [&](const HidDeviceInfo &info) { arrivals.push_back(info); });
    QObject::connect(controller.get(), &HidController::DeviceChange, [&] { ++notices; });
    ASSERT_TRUE(WaitFor([&] { return notices >= 1; }));
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(arrivals[0].VendorID, 0x1234);
    EXPECT_EQ(arrivals[0].ProductID, 0x5678);
    EXPECT_EQ(arrivals[1].VendorID, 0x0AAA);
    EXPECT_EQ(controller->Count(), 2);
}

TEST_F(HidLayerTest, PlugAndUnplugRaiseArrivalRemovalAndNotice)
{
    // Created and settled before the counters are connected, so nothing that creation queues is
    // counted.
    Controller();
    Settle();
    int arrivals = 0, removals = 0, notices = 0;
    QObject::connect(&Controller(), &HidController::DeviceArrival, [&] { ++arrivals; });
    QObject::connect(&Controller(), &HidController::DeviceRemoval, [&] { ++removals; });
    QObject::connect(&Controller(), &HidController::DeviceChange, [&] { ++notices; });

    auto anemometer = HidSimBus::Instance().PlugNew();
    // The notice comes through the event loop, never inside Plug.
    EXPECT_EQ(notices, 0);
    ASSERT_TRUE(WaitFor([&] { return notices == 1; }));
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(Controller().Count(), 1);

    HidSimBus::Instance().Unplug(anemometer);
    ASSERT_TRUE(WaitFor([&] { return notices == 2; }));
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(Controller().Count(), 0);
}

TEST_F(HidLayerTest, AssigningTheChangeHandlerRaisesItAtOnceOnlyWhenDevicesAreAttached)
{
    int calls = 0;
    // With an empty bus, assigning the handler does not call it; with one device plugged,
    // assigning it again calls it at once.
    Controller().SetOnDeviceChange([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    HidSimBus::Instance().PlugNew();
    Controller().SetOnDeviceChange([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Controller().Count(), 1);
}

TEST_F(HidLayerTest, EnumerateVisitsDevicesInOrderAndStopsWhenTheHandlerSaysSo)
{
    HidSimBus::Instance().PlugNew(1, 1);
    HidSimBus::Instance().PlugNew(2, 2);
    HidSimBus::Instance().PlugNew(3, 3);
    // As the previous test shows, assigning a handler with devices attached raises it at once, so
    // the controller counts the three devices without running the loop.
    Controller().SetOnDeviceChange([] {});
    Controller().Enumerate(); // without a handler: nothing happens

    std::vector<int> seen;
    Controller().SetOnEnumerate([&](const HidDeviceInfo &info, int index) {
        seen.push_back(index * 10 + info.VendorID);
        // Returning true goes on and false stops. Index 0 gives 0*10+1 = 1 and goes on; index 1
        // gives 1*10+2 = 12 and stops, so vendor 3 is never visited.
        return index < 1;
    });
    Controller().Enumerate();
    EXPECT_EQ(seen, (std::vector<int>{1, 12}));
}

TEST_F(HidLayerTest, CheckOutIsExclusiveUntilTheDeviceObjectIsFreed)
{
    HidSimBus::Instance().PlugNew();
    Controller().SetOnDeviceChange([] {});
    std::unique_ptr<HidDevice> first;
    std::unique_ptr<HidDevice> second;
    ASSERT_TRUE(Controller().CheckOutByIndex(first, 0));
    EXPECT_TRUE(Controller().IsCheckedOut(0));
    // Index 0 is taken, index 1 is past the single device and -1 is out of range, so all three
    // fail and leave second empty.
    EXPECT_FALSE(Controller().CheckOutByIndex(second, 0));
    EXPECT_FALSE(Controller().CheckOutByIndex(second, 1));
    EXPECT_FALSE(Controller().CheckOutByIndex(second, -1));
    EXPECT_EQ(second, nullptr);
    first.reset();
    EXPECT_FALSE(Controller().IsCheckedOut(0));
    EXPECT_TRUE(Controller().CheckOutByIndex(second, 0));
}

TEST_F(HidLayerTest, DeviceObjectOutlivingItsControllerIsHarmless)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    Controller().SetOnDeviceChange([] {});
    HidDevice &device = CheckOut();
    Collect();
    // The controller is destroyed while the device object is held; reports must still arrive and
    // the device stays open.
    FController.reset();
    anemometer->SendReport(QByteArray(1, '\x07'));
    EXPECT_TRUE(WaitFor([&] { return !FReports.empty(); }));
    EXPECT_TRUE(device.IsOpen());
}

TEST_F(HidLayerTest, ReportsReachTheUiThreadWithTheIdentifierSplitOff)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    Controller().SetOnDeviceChange([] {});
    HidDevice &device = CheckOut();
    EXPECT_EQ(device.VendorID(), 0x1234);
    // 65 bytes are one report-identifier byte plus 64 data bytes.
    EXPECT_EQ(device.InputReportByteLength(), 65);
    EXPECT_EQ(device.OutputReportByteLength(), 65);
    Qt::HANDLE uiThread = QThread::currentThreadId();
    bool onUiThread = true;
    device.SetOnData([&](HidDevice *sender, quint8 id, const QByteArray &data) {
        // Records whether every call ran on the test's thread and named this device as its sender.
        onUiThread = onUiThread && QThread::currentThreadId() == uiThread && sender == &device;
        FReports.push_back({id, data});
    });
    // Sent with identifier 5. The handler gets 5 and the data without it: 3 bytes followed by 61
    // zero bytes, 64 in all.
    anemometer->SendReport(QByteArray("\x01\x02\x03", 3), 5);
    // Sent without an identifier, so it arrives with identifier 0.
    anemometer->SendReport(QByteArray("\x04", 1));
    ASSERT_TRUE(WaitFor([&] { return FReports.size() == 2; }));
    EXPECT_TRUE(onUiThread);
    EXPECT_EQ(FReports[0].Id, 5);
    EXPECT_EQ(FReports[0].Data, QByteArray("\x01\x02\x03", 3) + QByteArray(61, '\0'));
    EXPECT_EQ(FReports[1].Id, 0);
    EXPECT_EQ(FReports[1].Data.left(1), QByteArray("\x04", 1));
}

TEST_F(HidLayerTest, WritesReachTheDeviceAndItsAnswersFollow)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    // The answer is eight bytes. 0xA100 gives A1 00, 1234 is 0x04D2, and 215 is 0x00D7; the 0xFF
    // bytes lie between them, matching the expectation below.
    anemometer->SetReading(HidSimAnemometer::EncodeReading(0xA100, 1234, 0xFF, 215, 0xFF));
    Controller().SetOnDeviceChange([] {});
    HidDevice &device = CheckOut();
    Collect();
    // Byte 0 is report identifier 0 and byte 1 carries the command, here the reading request 0xB3.
    QByteArray request(65, '\0');
    request[1] = static_cast<char>(0xB3);
    ASSERT_TRUE(device.WriteFile(reinterpret_cast<const quint8 *>(request.constData()), 65));
    ASSERT_TRUE(WaitFor([&] { return FReports.size() == 1; }));
    EXPECT_EQ(anemometer->Writes(), QList<QByteArray>{request});
    EXPECT_EQ(FReports[0].Data.left(8), QByteArray("\xA1\x00\x04\xD2\xFF\x00\xD7\xFF", 8));
}

TEST_F(HidLayerTest, DeviceThatCannotBeOpenedFailsWritesAndDeliversNothing)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    // Check-out still succeeds, but the device object is not open, does not read and keeps an
    // error text; the simulation records no write.
    anemometer->SetOpenable(false);
    Controller().SetOnDeviceChange([] {});
    HidDevice &device = CheckOut();
    Collect();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(device.Reading());
    EXPECT_FALSE(device.LastError().isEmpty());
    const quint8 report[65] = {0, 0xB3};
    EXPECT_FALSE(device.WriteFile(report, 65));
    EXPECT_EQ(anemometer->WriteCount(), 0);
}

TEST_F(HidLayerTest, ClearingTheHandlerStopsTheReaderAndAnotherHandlerDoesNotRestartIt)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    Controller().SetOnDeviceChange([] {});
    HidDevice &device = CheckOut();
    Collect();
    EXPECT_TRUE(device.Reading());
    int replaced = 0;
    // Replacing the handler keeps the reader running, and reports reach only the new handler.
    device.SetOnData([&](HidDevice *, quint8, const QByteArray &) { ++replaced; });
    anemometer->SendReport(QByteArray(1, 'x'));
    ASSERT_TRUE(WaitFor([&] { return replaced == 1; }));
    EXPECT_TRUE(FReports.empty());

    // A null handler stops the reader, so the report sent next reaches nobody.
    device.SetOnData(nullptr);
    EXPECT_FALSE(device.Reading());
    anemometer->SendReport(QByteArray(1, 'y'));
    Settle();
    EXPECT_EQ(replaced, 1);
}

// A reader whose report waits for the UI thread while that thread stops it.
TEST_F(HidLayerTest, StoppingWhileAHandOverIsPendingNeitherHangsNorDeliversLater)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    anemometer->SetStreaming(true);
    Controller().SetOnDeviceChange([] {});
    HidDevice &device = CheckOut();
    // Fifty rounds make it likely that some stop lands while a streamed report is waiting for the
    // UI thread.
    for (int round = 0; round < 50; ++round) {
        Collect();
        // The UI thread is busy here, so the reader's first report stays pending.
        QThread::msleep(2);
        device.SetOnData(nullptr);
        // After the stop, running the loop must not hand the pending report to the cleared
        // handler.
        Settle();
        EXPECT_TRUE(FReports.empty());
    }
}

TEST_F(HidLayerTest, HandlerMayStopItsReaderOrFreeItsDevice)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    anemometer->SetStreaming(true);
    Controller().SetOnDeviceChange([] {});
    HidDevice &device = CheckOut();
    int calls = 0;
    device.SetOnData([&](HidDevice *sender, quint8, const QByteArray &) {
        ++calls;
        // A handler may clear its own device's handler; although the device is still streaming, no
        // second call follows.
        sender->SetOnData(nullptr);
    });
    ASSERT_TRUE(WaitFor([&] { return calls == 1; }));
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(device.Reading());

    bool freed = false;
    device.SetOnData([&](HidDevice *, quint8, const QByteArray &) {
        // Freeing the device inside its own handler must release the check-out.
        FDevice.reset();
        freed = true;
    });
    ASSERT_TRUE(WaitFor([&] { return freed; }));
    EXPECT_FALSE(Controller().IsCheckedOut(0));
}

TEST_F(HidLayerTest, FailingHandlerDoesNotEndTheReader)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    Controller().SetOnDeviceChange([] {});
    HidDevice &device = CheckOut();
    int calls = 0;
    device.SetOnData([&](HidDevice *, quint8, const QByteArray &) {
        // Only the first call throws; the second report still arrives, and the reader keeps
        // running.
        if (++calls == 1)
            throw std::runtime_error("bad report");
    });
    anemometer->SendReport(QByteArray(1, 'a'));
    anemometer->SendReport(QByteArray(1, 'b'));
    ASSERT_TRUE(WaitFor([&] { return calls == 2; }));
    EXPECT_TRUE(device.Reading());
}

TEST_F(HidLayerTest, UnpluggedDeviceEndsItsReaderAndFailsWrites)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    Controller().SetOnDeviceChange([] {});
    HidDevice &device = CheckOut();
    Collect();
    // Unplugging ends the reader and makes writes fail.
    HidSimBus::Instance().Unplug(anemometer);
    ASSERT_TRUE(WaitFor([&] { return !device.Reading(); }));
    const quint8 report[65] = {0, 0xB3};
    EXPECT_FALSE(device.WriteFile(report, 65));
    // A replug does not revive the old object: the notice brings a new one.
    HidSimBus::Instance().Plug(anemometer);
    EXPECT_FALSE(device.WriteFile(report, 65));
}

struct AnswerCase
{
    const char *Name;
    std::function<void(HidSimAnemometer &)> Script;
    quint8 Command;
    // One entry per expected report, in order; each is compared with the start of that report's
    // data.
    std::vector<QByteArray> Payloads; // the start of each answer's payload
};

TEST_F(HidLayerTest, SimulatedAnemometerAnswersAsScripted)
{
    const QByteArray reading = HidSimAnemometer::EncodeReading(0x8108, 0x04D2, 0xFF, 0x0028, 0xFF);
    const QByteArray record1 = HidSimAnemometer::EncodeReading(0xA100, 10, 0, 20, 0);
    const QByteArray record2 = HidSimAnemometer::EncodeReading(0x0008, 15, 2, 3, 0);
    // With records, 0xC4 answers with an eight-byte header whose first two bytes hold the count
    // (0x0002), then one report per record. Without records it sends only an all-zero header.
    // While recording, the answer starts with 0xC4 itself. An announced 300 (0x012C) goes into the
    // header even though only one record follows. Silence and command 0x42 give no answer.
    const AnswerCase cases[] = {
            {"current reading", [&](HidSimAnemometer &a) { a.SetReading(reading); }, 0xB3, {reading}},
            {"stored records behind a header",
             [&](HidSimAnemometer &a) {
                 a.SetStoredRecords({record1, record2});
             },
             0xC4,
             {QByteArray("\x00\x02\0\0\0\0\0\0", 8), record1, record2}},
            {"no records", [](HidSimAnemometer &) {}, 0xC4, {QByteArray(8, '\0')}},
            {"recording",
             [&](HidSimAnemometer &a) {
                 a.SetStoredRecords({record1});
                 a.SetRecording(true);
             },
             0xC4,
             {QByteArray("\xC4\0\0\0\0\0\0\0", 8)}},
            {"fewer records than announced",
             [&](HidSimAnemometer &a) {
                 a.SetStoredRecords({record1});
                 a.SetAnnouncedCount(300);
             },
             0xC4,
             {QByteArray("\x01\x2C\0\0\0\0\0\0", 8), record1}},
            {"silence", [](HidSimAnemometer &a) { a.SetSilent(true); }, 0xB3, {}},
            {"other command", [](HidSimAnemometer &) {}, 0x42, {}},
            {"short answer",
             [&](HidSimAnemometer &a) {
                 a.SetReading(reading);
                 a.SetAnswerLength(7);
             },
             0xB3,
             {reading.left(7)}},
            {"identifier only", [&](HidSimAnemometer &a) { a.SetAnswerLength(0); }, 0xB3, {QByteArray()}},
    };
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from an empty bus and no reports, but reuses the controller; assigning
        // the change handler again brings its device list up to date.
        HidSimBus::Instance().Clear();
        FDevice.reset();
        FReports.clear();
        auto anemometer = std::make_shared<HidSimAnemometer>();
        c.Script(*anemometer);
        HidSimBus::Instance().Plug(anemometer);
        Controller().SetOnDeviceChange([] {});
        CheckOut();
        Collect();
        quint8 request[65] = {0, c.Command};
        ASSERT_TRUE(FDevice->WriteFile(request, 65));
        // A whole marker report after the answers tells when they are all in.
        anemometer->SetAnswerLength(-1);
        anemometer->SendReport(QByteArray("end", 3));
        ASSERT_TRUE(WaitFor([&] { return !FReports.empty() && FReports.back().Data.startsWith("end"); }));
        // Drops the marker, so only the answers are compared.
        FReports.pop_back();
        ASSERT_EQ(FReports.size(), c.Payloads.size());
        for (size_t index = 0; index < FReports.size(); ++index) {
            const QByteArray &expected = c.Payloads[index];
            EXPECT_EQ(FReports[index].Data.left(expected.size()), expected) << index;
            // These two cases shorten the answer, so the report is exactly as long as expected;
            // all others arrive padded to 64 bytes.
            if (std::string(c.Name) == "short answer" || std::string(c.Name) == "identifier only")
                EXPECT_EQ(FReports[index].Data.size(), expected.size());
            else
                EXPECT_EQ(FReports[index].Data.size(), 64);
        }
    }
}

TEST_F(HidLayerTest, TwoSimulatedDevicesAnswerEachOnItsOwn)
{
    auto first = HidSimBus::Instance().PlugNew();
    auto second = HidSimBus::Instance().PlugNew();
    Controller().SetOnDeviceChange([] {});
    ASSERT_EQ(Controller().Count(), 2);
    EXPECT_NE(Controller().DeviceInfo(0).Path, Controller().DeviceInfo(1).Path);
    // Checks out the second device; the write must reach that device and not the first.
    CheckOut(1);
    const quint8 request[65] = {0, 0xB3};
    ASSERT_TRUE(FDevice->WriteFile(request, 65));
    EXPECT_EQ(first->WriteCount(), 0);
    EXPECT_EQ(second->WriteCount(), 1);
}

TEST(HidBackendHidapi, ConstructionIsHarmlessWithoutDevicesOrUdev)
{
    // Runs against the real system: each listed device has a path, and opening a node that does
    // not exist returns null with an error text.
    HidBackendHidapi backend;
    const std::vector<HidDeviceInfo> devices = backend.Enumerate();
    for (const HidDeviceInfo &info : devices)
        EXPECT_FALSE(info.Path.isEmpty());
    HidDeviceInfo missing;
    missing.Path = QStringLiteral("/dev/hidraw-none");
    QString error;
    EXPECT_EQ(backend.Open(missing, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(HidLayerTest, EnvironmentSwitchPutsTheProgramOnADemoInstrument)
{
    // The variable is read by CreateDefault and removed at once, so later tests get the normal
    // back end.
    qputenv("QUORVEL_HID", "sim");
    std::unique_ptr<HidBackend> backend = HidBackend::CreateDefault();
    qunsetenv("QUORVEL_HID");
    ASSERT_NE(dynamic_cast<HidBackendSim *>(backend.get()), nullptr);
    const std::vector<HidDeviceInfo> devices = backend->Enumerate();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].VendorID, 0x1234);
    EXPECT_EQ(devices[0].ProductID, 0x5678);

    // It answers a reading request, and a download with its records.
    FController = std::make_unique<HidController>(std::move(backend));
    FController->SetOnDeviceChange([] {});
    CheckOut();
    Collect();
    const quint8 reading[65] = {0, 0xB3};
    const quint8 download[65] = {0, 0xC4};
    ASSERT_TRUE(FDevice->WriteFile(reading, 65));
    ASSERT_TRUE(FDevice->WriteFile(download, 65));
    // One reading report, plus the download header, plus five records, makes 1 + 1 + 5 = 7
    // reports.
    ASSERT_TRUE(WaitFor([&] { return FReports.size() >= 7; }));
    EXPECT_EQ(static_cast<quint8>(FReports[0].Data[0]) & 0x80, 0x80); // a VEL reading
    // The header's first two bytes, 0x0005, give the record count.
    EXPECT_EQ(FReports[1].Data.left(2), QByteArray("\x00\x05", 2)); // five records
}
