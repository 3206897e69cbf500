/*
 * Checks the shared link to the configured HID instrument against a simulated bus of anemometers:
 * each test plugs simulated devices, gets the single instance through Create, and checks which
 * device is selected, what WriteDevice sends and what Receive holds once reports arrive. The
 * fixture points the executable path into a temporary folder and switches the backend to
 * simulation before anything else runs, and undoes both afterwards. Device-change notices and
 * reports reach the link only while events are pumped by Settle or WaitFor. The order of plugging,
 * Settle and Link() therefore decides which device objects receive answers.
 */
#include "uHidDeviceAccess.h"

#include "EventLoop.h"
#include "HidBackend.h"
#include "HidController.h"
#include "HidDevice.h"
#include "HidSimAnemometer.h"
#include "HidSimBus.h"
#include "ProcessPaths.h"
#include "uOption.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Three rounds give events queued by handlers during an earlier round a chance to run as well,
// before the test goes on.
void Settle()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

// Builds a 65-byte output report: byte 0 stays zero as the report identifier and byte 1 carries
// the command, so Request(0xB3) is 00 B3 followed by 63 zero bytes.
QByteArray Request(quint8 command)
{
    QByteArray request(65, '\0');
    request[1] = static_cast<char>(command);
    return request;
}

// Converts bytes into the list form Receive returns, reading each char as unsigned so that 0xA1
// becomes 161 and not a negative value.
QList<int> Payload(const QByteArray &bytes)
{
    QList<int> payload;
    for (const char byte : bytes)
        payload.append(static_cast<quint8>(byte));
    return payload;
}

// Each test gets a link of its own, on the simulated bus, with "Config.ini"
// in a temporary folder.
class HidDeviceAccessTest : public ::testing::Test
{
protected:
    // The executable path and the simulation switch are set before the bus is cleared and before
    // TOption::Create, and Settle drains notices left over from an earlier test's bus. A device
    // from PlugNew() without arguments matches these identifiers, as the tests that plug with
    // defaults and expect a device show.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ProcessPaths::SetExecutableFileForTesting(FDir.path() + QStringLiteral("/quorvel"));
        HidBackend::UseSimulationForTesting(true);
        HidSimBus::Instance().Clear();
        Settle();
        FOption = TOption::Create();
        FOption->SetVID(0x1234);
        FOption->SetPID(0x5678);
    }

    // The handler is removed before the instance is released because its lambda captures this
    // fixture. HasInstance avoids creating an instance only to tear it down. The bus is cleared
    // and settled while simulation is still on, and only then is the real backend restored.
    void TearDown() override
    {
        if (THidDeviceAccess::HasInstance()) {
            THidDeviceAccess::Create()->SetOnReadData(nullptr);
            THidDeviceAccess::ReleaseInstance();
        }
        HidSimBus::Instance().Clear();
        Settle();
        HidBackend::UseSimulationForTesting(false);
        ProcessPaths::SetExecutableFileForTesting(QString());
    }

    THidDeviceAccess *Link()
    {
        // Create returns the shared instance. The handler counts every report and copies Receive
        // at the moment of the call, so a test can compare FLastReceive with a later Receive.
        THidDeviceAccess *link = THidDeviceAccess::Create();
        link->SetOnReadData([this](THidDeviceAccess *sender) {
            ++FReadings;
            FLastReceive = sender->Receive();
        });
        // The controller's first notice re-enumerates; answers to requests
        // written before it would go to device objects it replaces.
        Settle();
        return link;
    }

    QTemporaryDir FDir;
    TOption *FOption = nullptr;
    // Number of calls to the handler installed by Link; tests wait on it to know that a report was
    // delivered.
    int FReadings = 0;
    QList<int> FLastReceive;
};

} // namespace

TEST_F(HidDeviceAccessTest, HidBusyIsClearAtStart)
{
    // Runs with nothing plugged and no link created, so the flag is seen in its state before any
    // device access.
    EXPECT_FALSE(uHidDeviceAccess::HidBusy);
}

TEST_F(HidDeviceAccessTest, InstrumentAttachedBeforehandIsFoundByTheFirstHidDeviceRead)
{
    // The instrument is plugged and settled before the first Create, so the very first HidDevice
    // call already finds it; Link then installs the handler on that same instance.
    auto anemometer = HidSimBus::Instance().PlugNew();
    anemometer->SetReading(HidSimAnemometer::EncodeReading(0xA100, 1234, 0xFF, 215, 0xFF));
    Settle();
    HidDevice *device = THidDeviceAccess::Create()->HidDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->VendorID(), 0x1234);
    THidDeviceAccess *link = Link();

    // The 65-byte request is sent unchanged, and the simulated anemometer answers it with exactly
    // one report.
    ASSERT_TRUE(link->WriteDevice(Request(0xB3)));
    EXPECT_EQ(anemometer->Writes(), QList<QByteArray>{Request(0xB3)});
    ASSERT_TRUE(WaitFor([&] { return FReadings == 1; }));
    // The payload without the report identifier, every byte of the report.
    ASSERT_EQ(link->Receive().size(), 64);
    // The expected bytes are the EncodeReading arguments in big-endian order: 0xA100 as A1 00,
    // 1234 as 04 D2, then FF, 215 as 00 D7, then FF.
    EXPECT_EQ(link->Receive().mid(0, 8), Payload(QByteArray("\xA1\x00\x04\xD2\xFF\x00\xD7\xFF", 8)));
    // The handler saw the same list that Receive still returns after the call.
    EXPECT_EQ(FLastReceive, link->Receive());
}

TEST_F(HidDeviceAccessTest, NoInstrumentMeansNoDeviceAndWritesSendNothing)
{
    // Nothing attached, then only a device with other identifiers.
    THidDeviceAccess *link = Link();
    EXPECT_EQ(link->HidDevice(), nullptr);
    EXPECT_FALSE(link->WriteDevice(Request(0xB3)));

    // Same vendor but another product: both identifiers must match the options for a device to be
    // selected.
    auto other = HidSimBus::Instance().PlugNew(0x1234, 0x9999);
    Settle();
    EXPECT_EQ(link->HidDevice(), nullptr);
    EXPECT_FALSE(link->WriteDevice(Request(0xB3)));
    EXPECT_EQ(other->WriteCount(), 0);
    // It is checked out all the same, but its reports reach nobody.
    EXPECT_TRUE(link->HidCtrl()->IsCheckedOut(0));
    other->SendReport(QByteArray(8, '\x01'));
    Settle();
    EXPECT_EQ(FReadings, 0);
}

TEST_F(HidDeviceAccessTest, IdentifiersComeFromTheOptions)
{
    // The options change before Link, so the enumeration at its first notice already uses 0x0ABC
    // and 0x0DEF, and the default device plugged first is passed over.
    FOption->SetVID(0x0ABC);
    FOption->SetPID(0x0DEF);
    HidSimBus::Instance().PlugNew();
    auto configured = HidSimBus::Instance().PlugNew(0x0ABC, 0x0DEF);
    THidDeviceAccess *link = Link();
    ASSERT_NE(link->HidDevice(), nullptr);
    EXPECT_EQ(link->HidDevice()->ProductID(), 0x0DEF);
    EXPECT_TRUE(link->WriteDevice(Request(0xB3)));
    EXPECT_EQ(configured->WriteCount(), 1);
}

TEST_F(HidDeviceAccessTest, TwoMatchingDevicesBothFeedReceiveAndTheLaterIsSelected)
{
    auto first = HidSimBus::Instance().PlugNew();
    auto second = HidSimBus::Instance().PlugNew();
    THidDeviceAccess *link = Link();
    HidDevice *selected = link->HidDevice();
    ASSERT_NE(selected, nullptr);
    // DeviceInfo(1) is the second listed device, so the later plug is the selected one.
    EXPECT_EQ(selected->Info().Path, link->HidCtrl()->DeviceInfo(1).Path);

    // Only the selected device gets the write, and its answer is the first reading.
    ASSERT_TRUE(link->WriteDevice(Request(0xB3)));
    EXPECT_EQ(first->WriteCount(), 0);
    EXPECT_EQ(second->WriteCount(), 1);
    ASSERT_TRUE(WaitFor([&] { return FReadings == 1; }));

    // Reports from either device land in the same Receive, each replacing the one before, and the
    // selection does not move to whichever device sent last.
    first->SendReport(QByteArray("\x11", 1));
    ASSERT_TRUE(WaitFor([&] { return FReadings == 2; }));
    EXPECT_EQ(link->Receive().value(0), 0x11);
    second->SendReport(QByteArray("\x22", 1));
    ASSERT_TRUE(WaitFor([&] { return FReadings == 3; }));
    EXPECT_EQ(link->Receive().value(0), 0x22);
    EXPECT_EQ(link->HidDevice(), selected);
}

TEST_F(HidDeviceAccessTest, ReadWithNothingSelectedPicksTheFirstMatchingListedDevice)
{
    // Enumerated while the options named another instrument: nothing selected.
    FOption->SetVID(0x0001);
    auto first = HidSimBus::Instance().PlugNew();
    auto second = HidSimBus::Instance().PlugNew();
    THidDeviceAccess *link = Link();
    EXPECT_EQ(link->HidDevice(), nullptr);

    // HidDevice consults the options on each call: once the VID matches again, the call itself
    // picks listed device 0 with no new notice in between.
    FOption->SetVID(0x1234);
    ASSERT_NE(link->HidDevice(), nullptr);
    EXPECT_EQ(link->HidDevice()->Info().Path, link->HidCtrl()->DeviceInfo(0).Path);
    ASSERT_TRUE(link->WriteDevice(Request(0xB3)));
    EXPECT_EQ(first->WriteCount(), 1);
    EXPECT_EQ(second->WriteCount(), 0);
}

TEST_F(HidDeviceAccessTest, ReportOfOnlyTheIdentifierEmptiesReceiveAndStillSignals)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    THidDeviceAccess *link = Link();
    ASSERT_TRUE(link->WriteDevice(Request(0xB3)));
    ASSERT_TRUE(WaitFor([&] { return FReadings == 1; }));
    ASSERT_FALSE(link->Receive().isEmpty());

    // With an answer length of 0 the report holds only the identifier byte, so Receive becomes
    // empty, yet the handler still runs and this counts as reading 2.
    anemometer->SetAnswerLength(0);
    ASSERT_TRUE(link->WriteDevice(Request(0xB3)));
    ASSERT_TRUE(WaitFor([&] { return FReadings == 2; }));
    EXPECT_TRUE(link->Receive().isEmpty());

    // A short report is kept as it came.
    anemometer->SetAnswerLength(5);
    ASSERT_TRUE(link->WriteDevice(Request(0xB3)));
    ASSERT_TRUE(WaitFor([&] { return FReadings == 3; }));
    EXPECT_EQ(link->Receive().size(), 5);
}

TEST_F(HidDeviceAccessTest, ClearReceiveBeforeAndAfterReports)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    THidDeviceAccess *link = Link();
    // Clearing before anything was received is allowed and leaves Receive empty.
    link->ClearReceive();
    EXPECT_TRUE(link->Receive().isEmpty());

    ASSERT_TRUE(link->WriteDevice(Request(0xB3)));
    ASSERT_TRUE(WaitFor([&] { return FReadings == 1; }));
    link->ClearReceive();
    EXPECT_TRUE(link->Receive().isEmpty());
}

TEST_F(HidDeviceAccessTest, ReportsWithoutHandlerAreStillKept)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    THidDeviceAccess *link = Link();
    // Removing the handler stops only the callback. The wait below polls Receive itself because
    // FReadings can no longer advance.
    link->SetOnReadData(nullptr);
    anemometer->SendReport(QByteArray("\x05\x06", 2));
    ASSERT_TRUE(WaitFor([&] { return link->Receive().value(0) == 5; }));
    EXPECT_EQ(FReadings, 0);
}

TEST_F(HidDeviceAccessTest, UnplugWithHandlerThenReplugAndReportsFlowAgainUnasked)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    // Streaming makes the anemometer report without being asked, which is what lets readings
    // resume after the replug with no write.
    anemometer->SetStreaming(true);
    THidDeviceAccess *link = Link();
    ASSERT_NE(link->HidDevice(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return FReadings > 0; }));

    HidSimBus::Instance().Unplug(anemometer);
    // Before the notice the device is still selected, but writing fails.
    EXPECT_FALSE(link->WriteDevice(Request(0xB3)));
    Settle();
    EXPECT_EQ(link->HidDevice(), nullptr);
    EXPECT_FALSE(link->WriteDevice(Request(0xB3)));
    // No reports arrive while the device is unplugged, even after further event rounds.
    const int before = FReadings;
    Settle();
    EXPECT_EQ(FReadings, before);

    HidSimBus::Instance().Plug(anemometer);
    // Nothing is asked of the link: the notice alone brings the reports back.
    ASSERT_TRUE(WaitFor([&] { return FReadings > before + 10; }));
}

TEST_F(HidDeviceAccessTest, InstrumentThatCannotBeOpenedIsSelectedButSilent)
{
    // Built by hand and plugged as a shared instance, so openability can be set before it appears
    // on the bus.
    auto anemometer = std::make_shared<HidSimAnemometer>();
    anemometer->SetOpenable(false);
    anemometer->SetStreaming(true);
    HidSimBus::Instance().Plug(anemometer);
    THidDeviceAccess *link = Link();
    // Selection goes by identifiers alone. The failed open shows only as a false WriteDevice, no
    // reports and no writes.
    ASSERT_NE(link->HidDevice(), nullptr);
    EXPECT_FALSE(link->WriteDevice(Request(0xB3)));
    Settle();
    EXPECT_EQ(FReadings, 0);
    EXPECT_EQ(anemometer->WriteCount(), 0);
}

TEST_F(HidDeviceAccessTest, ShortWriteBufferIsFilledWithZerosAndLongOneCut)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    // Silent keeps the anemometer from answering, so only the recorded writes matter here.
    anemometer->SetSilent(true);
    THidDeviceAccess *link = Link();
    // Every write is sized to 65 bytes. The 2-byte buffer is padded with zeros to equal
    // Request(0xC4), the 100-byte buffer is cut to its first 65 bytes, and an empty buffer is sent
    // as 65 zeros instead of being refused.
    ASSERT_TRUE(link->WriteDevice(QByteArray("\x00\xC4", 2)));
    ASSERT_TRUE(link->WriteDevice(QByteArray(100, '\x07')));
    ASSERT_TRUE(link->WriteDevice(QByteArray()));
    const QList<QByteArray> writes = anemometer->Writes();
    ASSERT_EQ(writes.size(), 3);
    EXPECT_EQ(writes[0], Request(0xC4));
    EXPECT_EQ(writes[1], QByteArray(65, '\x07'));
    EXPECT_EQ(writes[2], QByteArray(65, '\0'));
}

TEST_F(HidDeviceAccessTest, FailingReadHandlerLosesOnlyThatReport)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    THidDeviceAccess *link = Link();
    int calls = 0;
    // The handler throws on its first call only. The test expects the link to absorb the exception
    // and deliver the second report to a second call.
    link->SetOnReadData([&](THidDeviceAccess *) {
        if (++calls == 1)
            throw std::runtime_error("cannot decode");
    });
    ASSERT_NE(link->HidDevice(), nullptr);
    anemometer->SendReport(QByteArray("\x01", 1));
    anemometer->SendReport(QByteArray("\x02", 1));
    ASSERT_TRUE(WaitFor([&] { return calls == 2; }));
    EXPECT_EQ(link->Receive().value(0), 2);
    // Reading() is still true after the throw, so the failure did not stop the device from being
    // read.
    EXPECT_TRUE(link->HidDevice()->Reading());
}

TEST_F(HidDeviceAccessTest, HandlerThatClearsItselfAndRunsTheEventLoopThroughADeviceChange)
{
    // As the import window does: stop inside the handler, and let pending
    // events (here an unplug and replug) run before returning.
    auto anemometer = HidSimBus::Instance().PlugNew();
    anemometer->SetStreaming(true);
    THidDeviceAccess *link = Link();
    int calls = 0;
    link->SetOnReadData([&](THidDeviceAccess *sender) {
        ++calls;
        // Clearing the handler from inside itself, then unplugging, replugging and pumping events,
        // runs a complete device change while the handler call is still on the stack.
        sender->SetOnReadData(nullptr);
        HidSimBus::Instance().Unplug(anemometer);
        HidSimBus::Instance().Plug(anemometer);
        Settle();
    });
    ASSERT_NE(link->HidDevice(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return calls == 1; }));
    Settle();
    // Exactly one call: the streaming reports after the replug find no handler.
    EXPECT_EQ(calls, 1);
    // After the nested change a device is selected again and is being read.
    EXPECT_NE(link->HidDevice(), nullptr);
    EXPECT_TRUE(link->HidDevice()->Reading());
}

TEST_F(HidDeviceAccessTest, FreeingEveryReferenceLeavesTheLinkAlive)
{
    HidSimBus::Instance().PlugNew();
    THidDeviceAccess *link = Link();
    // Create hands back the same instance on every call.
    THidDeviceAccess *again = THidDeviceAccess::Create();
    EXPECT_EQ(again, link);
    HidDevice *device = link->HidDevice();
    // Calling Free on every reference does not destroy the instance. HasInstance stays true and
    // the same device object keeps reading; only ReleaseInstance, as in TearDown, ends the link.
    again->Free();
    link->Free();
    EXPECT_TRUE(THidDeviceAccess::HasInstance());
    EXPECT_EQ(THidDeviceAccess::Create()->HidDevice(), device);
    EXPECT_TRUE(device->Reading());
}

// Unplugging and replugging while the instrument streams and the handler is
// attached: no hang, no crash, and reports flow after every replug.
TEST_F(HidDeviceAccessTest, ThousandPlugUnplugCyclesWhileStreaming)
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    anemometer->SetStreaming(true);
    THidDeviceAccess *link = Link();
    ASSERT_NE(link->HidDevice(), nullptr);
    int notices = 0;
    // Counts DeviceChange notices apart from the link's own handling, for the total of 2000
    // checked at the end.
    QObject::connect(link->HidCtrl(), &HidController::DeviceChange, [&] { ++notices; });
    const int readingsBefore = FReadings;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        SCOPED_TRACE(cycle);
        HidSimBus::Instance().Unplug(anemometer);
        // Sometimes the notice is handled at once, sometimes only after the
        // replug, so that a pending hand-over meets either.
        if (cycle % 3 != 0)
            QCoreApplication::processEvents();
        HidSimBus::Instance().Plug(anemometer);
        const int before = FReadings;
        // Every tenth cycle waits for a new report and a selected device, so a replug that failed
        // to resume reading is caught near the cycle where it happened; the other cycles pump only
        // one round.
        if (cycle % 10 == 0) {
            ASSERT_TRUE(WaitFor([&] { return FReadings > before && link->HidDevice() != nullptr; }));
        } else {
            QCoreApplication::processEvents();
        }
    }
    const int before = FReadings;
    // After the last cycle, one more report must still arrive.
    ASSERT_TRUE(WaitFor([&] { return FReadings > before; }));
    EXPECT_NE(link->HidDevice(), nullptr);
    // Every unplug and every plug reached the link as a notice.
    EXPECT_EQ(notices, 2000);
    // Readings across all cycles must exceed 100, beyond the one per tenth cycle that the loop
    // itself demands.
    EXPECT_GT(FReadings - readingsBefore, 100);
}
