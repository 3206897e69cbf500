// How input reports are read: the wake-able read of a hidraw descriptor, a
// reader that outlasts failed reads, and readers that go on across device
// changes of other devices.
#include "EventLoop.h"
#include "HidBackendSim.h"
#include "HidController.h"
#include "HidDevice.h"
#include "HidFdReader.h"
#include "HidReadThread.h"
#include "HidSimAnemometer.h"
#include "HidSimBus.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A connected pair of packet sockets: like a hidraw node, each write arrives
// as one whole report. FdReader reads one end; the test writes to the other.
class FdReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
        Reader = std::make_unique<HidFdReader>(fds[0]);
        Peer = fds[1];
    }
    void TearDown() override { ClosePeer(); }

    void Send(const QByteArray &report)
    {
        ASSERT_EQ(::write(Peer, report.constData(), report.size()), report.size());
    }
    void ClosePeer()
    {
        if (Peer >= 0)
            ::close(Peer);
        Peer = -1;
    }
    QByteArray ReadOne(int timeoutMs = 10000)
    {
        quint8 buffer[64];
        const int count = Reader->Read(buffer, sizeof buffer, timeoutMs);
        return count > 0 ? QByteArray(reinterpret_cast<const char *>(buffer), count)
                         : QByteArray::number(count);
    }

    std::unique_ptr<HidFdReader> Reader;
    int Peer = -1;
};

TEST_F(FdReaderTest, EachReadTakesOneWholeReport)
{
    Send(QByteArray("\x00\xA1\x02", 3));
    Send(QByteArray("\x05", 1));
    EXPECT_EQ(ReadOne(), QByteArray("\x00\xA1\x02", 3));
    EXPECT_EQ(ReadOne(), QByteArray("\x05", 1));
    EXPECT_EQ(ReadOne(0), QByteArray("0")) << "nothing more within no time";
    EXPECT_TRUE(Reader->Attached());
}

TEST_F(FdReaderTest, ReadWaitingWithoutLimitEndsAtOnceWhenCancelled)
{
    std::future<QByteArray> waiting = std::async(std::launch::async, [this] { return ReadOne(-1); });
    Reader->Cancel();
    // The deadline only guards against a hang.
    if (waiting.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "a cancelled read still waits";
        ClosePeer(); // lets the read end, so that the test can
    }
    EXPECT_EQ(waiting.get(), QByteArray("0"));

    // Cancelled until resumed, whatever is waiting.
    Send(QByteArray("r", 1));
    EXPECT_EQ(ReadOne(-1), QByteArray("0"));
    Reader->Resume();
    EXPECT_EQ(ReadOne(-1), QByteArray("r"));
}

TEST_F(FdReaderTest, HangUpFailsTheReadAndTellsTheDeviceIsGone)
{
    std::future<QByteArray> waiting = std::async(std::launch::async, [this] { return ReadOne(-1); });
    ClosePeer();
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), QByteArray("-1"));
    EXPECT_FALSE(Reader->Attached());
}

TEST_F(FdReaderTest, OpeningAMissingNodeTellsWhy)
{
    int error = 0;
    EXPECT_EQ(HidFdReader::Open("/dev/hidraw-none", &error), nullptr);
    EXPECT_EQ(error, ENOENT);
}

// The hidraw back end's connection in small: reads through HidFdReader.
class FdConnection : public HidConnection
{
public:
    explicit FdConnection(HidFdReader &reader) : FReader(reader) { }
    bool Write(const quint8 *, int) override { return false; }
    int Read(quint8 *buffer, int capacity, int timeoutMs) override
    {
        return FReader.Read(buffer, capacity, timeoutMs);
    }
    void Cancel() override { FReader.Cancel(); }
    void Resume() override { FReader.Resume(); }
    bool Attached() override { return FReader.Attached(); }

private:
    HidFdReader &FReader;
};

TEST_F(FdReaderTest, ReaderThreadWaitingForAReportStopsAtOnce)
{
    FdConnection connection(*Reader);
    std::vector<QByteArray> reports;
    auto thread = std::make_unique<HidReadThread>(
            connection, 64, [&](const QByteArray &report) { reports.push_back(report); });
    Send(QByteArray("\x00\x07", 2));
    ASSERT_TRUE(WaitFor([&] { return reports.size() == 1; }));
    EXPECT_EQ(reports[0], QByteArray("\x00\x07", 2));
    // Now it waits for a report that never comes; stopping it must not wait.
    std::future<void> stopping = std::async(std::launch::async, [&] { thread->Stop(); });
    if (stopping.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "stopping waits for a report";
        ClosePeer();
    }
    stopping.get();
    EXPECT_FALSE(thread->Running());
}

// ---- readers of simulated devices -----------------------------------------

// A simulated back end that counts the connections it opened and those
// still open.
class CountingBackend : public HidBackendSim
{
public:
    struct Counts
    {
        int Opened = 0;
        int Open = 0;
    };
    std::shared_ptr<Counts> Count = std::make_shared<Counts>();

    std::unique_ptr<HidConnection> Open(const HidDeviceInfo &info, QString *error) override
    {
        std::unique_ptr<HidConnection> inner = HidBackendSim::Open(info, error);
        if (!inner)
            return nullptr;
        return std::make_unique<Counted>(std::move(inner), Count);
    }

private:
    class Counted : public HidConnection
    {
    public:
        Counted(std::unique_ptr<HidConnection> inner, std::shared_ptr<Counts> counts)
            : FInner(std::move(inner)), FCounts(std::move(counts))
        {
            ++FCounts->Opened;
            ++FCounts->Open;
        }
        ~Counted() override { --FCounts->Open; }
        bool Write(const quint8 *report, int length) override { return FInner->Write(report, length); }
        int Read(quint8 *buffer, int capacity, int timeoutMs) override
        {
            return FInner->Read(buffer, capacity, timeoutMs);
        }
        void Cancel() override { FInner->Cancel(); }
        void Resume() override { FInner->Resume(); }
        bool Attached() override { return FInner->Attached(); }

    private:
        std::unique_ptr<HidConnection> FInner;
        std::shared_ptr<Counts> FCounts;
    };
};

constexpr quint16 kInstrumentVid = 0x1234;

// Uses the controller as the instrument link does: on every device-change
// notice it frees every device object, checks every device out again and
// gives the instrument its data handler.
class LinkLikeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HidSimBus::Instance().Clear();
        Settle();
        auto backend = std::make_unique<CountingBackend>();
        Count = backend->Count;
        Controller = std::make_unique<HidController>(std::move(backend));
        Controller->SetOnEnumerate([this](const HidDeviceInfo &, int index) {
            std::unique_ptr<HidDevice> device;
            if (Controller->CheckOutByIndex(device, index)) {
                if (device->VendorID() == kInstrumentVid)
                    device->SetOnData([this](HidDevice *, quint8, const QByteArray &data) {
                        Reports.push_back(data.left(1));
                    });
                Devices.push_back(std::move(device));
            }
            return true;
        });
        Controller->SetOnDeviceChange([this] {
            Devices.clear();
            Controller->Enumerate();
        });
    }
    void TearDown() override
    {
        Devices.clear();
        Controller.reset();
        HidSimBus::Instance().Clear();
        Settle();
    }

    // Sends a report and waits for it.
    bool Delivered(HidSimAnemometer &instrument, char mark)
    {
        instrument.SendReport(QByteArray(1, mark));
        return WaitFor([&] { return !Reports.empty() && Reports.back() == QByteArray(1, mark); });
    }
    std::shared_ptr<CountingBackend::Counts> Count;
    std::unique_ptr<HidController> Controller;
    std::vector<std::unique_ptr<HidDevice>> Devices;
    std::vector<QByteArray> Reports;
};

TEST_F(LinkLikeTest, ReaderOfTheInstrumentGoesOnWhileOtherDevicesComeAndGo)
{
    auto instrument = HidSimBus::Instance().PlugNew(kInstrumentVid, 0x5678);
    ASSERT_TRUE(WaitFor([&] { return Devices.size() == 1; }));
    ASSERT_TRUE(Delivered(*instrument, 'a'));
    ASSERT_EQ(Count->Opened, 1);

    auto mouse = HidSimBus::Instance().PlugNew(0x046D, 0xC077);
    ASSERT_TRUE(WaitFor([&] { return Devices.size() == 2; }));
    EXPECT_TRUE(Delivered(*instrument, 'b'));
    HidSimBus::Instance().Unplug(mouse);
    ASSERT_TRUE(WaitFor([&] { return Devices.size() == 1; }));
    EXPECT_TRUE(Delivered(*instrument, 'c'));
    EXPECT_EQ(Count->Opened, 1) << "the instrument was opened again";
    EXPECT_EQ(Count->Open, 1);
    EXPECT_TRUE(Devices[0]->Reading());

    // The instrument itself plugged in again is another device: a new
    // connection, and reports flow again.
    HidSimBus::Instance().Unplug(instrument);
    ASSERT_TRUE(WaitFor([&] { return Devices.empty(); }));
    HidSimBus::Instance().Plug(instrument);
    ASSERT_TRUE(WaitFor([&] { return Devices.size() == 1; }));
    EXPECT_TRUE(Delivered(*instrument, 'd'));
    EXPECT_EQ(Count->Opened, 2);
    Settle();
    EXPECT_EQ(Count->Open, 1) << "the old connection is closed";
}

TEST_F(LinkLikeTest, FreedDeviceNobodyTakesOverIsStoppedAndClosedWhenTheLoopRuns)
{
    auto instrument = HidSimBus::Instance().PlugNew(kInstrumentVid, 0x5678);
    ASSERT_TRUE(WaitFor([&] { return Devices.size() == 1; }));
    ASSERT_TRUE(Delivered(*instrument, 'a'));
    Devices.clear();
    instrument->SendReport(QByteArray(1, 'x'));
    Settle();
    EXPECT_EQ(Count->Open, 0);
    EXPECT_EQ(Reports.back(), QByteArray(1, 'a'));

    // Taken over by an object that only writes: its reader stops, the
    // connection stays.
    Controller->SetOnDeviceChange(nullptr);
    std::unique_ptr<HidDevice> device;
    ASSERT_TRUE(Controller->CheckOutByIndex(device, 0));
    device->SetOnData([](HidDevice *, quint8, const QByteArray &) {});
    device.reset();
    ASSERT_TRUE(Controller->CheckOutByIndex(device, 0));
    ASSERT_TRUE(device->OpenFile());
    EXPECT_TRUE(device->Reading());
    Settle();
    EXPECT_FALSE(device->Reading());
    EXPECT_EQ(Count->Open, 1);
    EXPECT_EQ(Count->Opened, 2);
}

TEST_F(LinkLikeTest, FailedReadsOfAnAttachedInstrumentDoNotEndItsReader)
{
    auto instrument = HidSimBus::Instance().PlugNew(kInstrumentVid, 0x5678);
    ASSERT_TRUE(WaitFor([&] { return Devices.size() == 1; }));
    instrument->FailReads(3);
    EXPECT_TRUE(Delivered(*instrument, 'a'));
    EXPECT_TRUE(Devices[0]->Reading());
    // Gone is gone: the reader ends.
    Controller->SetOnDeviceChange(nullptr);
    HidSimBus::Instance().Unplug(instrument);
    EXPECT_TRUE(WaitFor([&] { return !Devices[0]->Reading(); }));
}

} // namespace
