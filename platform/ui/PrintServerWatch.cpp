/*
 * Keeps track of whether the print server answers. Each watch runs a loop on a worker thread,
 * asking the server through TServerQuestion until it answers or nothing listens there. It records
 * the first finding, the last answer and the addresses found, behind its own mutex. TKnownServer
 * holds the process-wide view behind a second mutex: Ask starts a watch unless a running one
 * exists, Update copies the watch's findings into the known state, and MarkSilent or GiveUpOn mark
 * the server silent without a finding. Findings reach Silent, Answered and Why only after a call
 * to Update, and SetServer or StopAll stop the watch and forget everything.
 */
#include "PrintServerWatch.h"

#include "ThreadWaits.h"
#include "WorkerThreads.h"

#include <QFile>

#include <utility>

namespace {

using TClock = std::chrono::steady_clock;
using TVerdict = TServerQuestion::TVerdict;

// A server found silent is asked again no more often than this: a try that
// fails at once (no route, no such host) would otherwise be a busy loop.
constexpr std::chrono::milliseconds kRetryInterval{2000};
// A refusal this quick made nobody wait.
constexpr std::chrono::milliseconds kAtOnce{100};

void StopAllWatches();

TWorkerThreads<TPrintServerWatch> &Watches()
{
    // The callback goes through KnownServer().StopAll, so the known state is forgotten along with
    // the watch threads.
    static TWorkerThreads<TPrintServerWatch> watches(&StopAllWatches);
    return watches;
}

void StopAllWatches()
{
    KnownServer().StopAll();
}

} // namespace

QString TServerAddress::Name() const
{
    const QString host = QFile::decodeName(Host);
    // Port 0 or 631 leaves the port out: "print" with 631 gives "print", and with 8631 gives
    // "print:8631".
    if (Local() || Port == 0 || Port == 631)
        return host;
    return host + u':' + QString::number(Port);
}

TPrintServerWatch::TPrintServerWatch(TServerAddress server, std::chrono::milliseconds limit)
    : FServer(std::move(server)), FLimit(limit)
{
}

std::optional<TPrintServerWatch::TFinding> TPrintServerWatch::First() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FFirst;
}

std::optional<TPrintServerWatch::TFinding> TPrintServerWatch::WaitFirst(std::chrono::milliseconds wait) const
{
    std::unique_lock<std::mutex> lock(FMutex);
    // Returns early on the first finding or on Stop; on timeout it returns none while the first
    // try still runs.
    FChanged.wait_for(lock, wait, [this] { return FFirst || FStopped; });
    return FFirst;
}

TClock::time_point TPrintServerWatch::AnsweredAt() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FAnsweredAt;
}

std::chrono::milliseconds TPrintServerWatch::FirstTook() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FFirstTook;
}

bool TPrintServerWatch::Answered() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FAnswered;
}

bool TPrintServerWatch::Silent() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    // A first finding of NoServer also counts as silent; any later answer ends silence.
    return FFirst && FFirst->Verdict != TVerdict::Answered && !FAnswered;
}

bool TPrintServerWatch::Ended() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FEnded;
}

QList<QByteArray> TPrintServerWatch::Addresses() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FAddresses;
}

void TPrintServerWatch::Stop()
{
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FStopped = true;
    }
    FChanged.notify_all();
    FQuestion.Stop();
}

void TPrintServerWatch::Run()
{
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FStopped) {
        // The mutex is released during the try so that getters and Stop are not held up. FStopped
        // is checked again afterwards because Stop may have come meanwhile.
        lock.unlock();
        const TClock::time_point start = TClock::now();
        const TFinding finding = FQuestion.Ask(FServer.Host, FServer.Port, start + FLimit);
        lock.lock();
        if (FStopped || finding.Verdict == TVerdict::Stopped)
            break;
        // An empty result, such as a failed lookup, keeps the addresses found before.
        if (!finding.Addresses.isEmpty())
            FAddresses = finding.Addresses;
        if (!FFirst) {
            FFirst = finding;
            // Measured from the start of the first try: a refusal after 30 ms gives 30 ms, under
            // kAtOnce, which makes Update set the quiet flag.
            FFirstTook = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start);
        }
        FAnswered = finding.Verdict == TVerdict::Answered;
        if (FAnswered)
            FAnsweredAt = TClock::now();
        FEnded = FAnswered || finding.Verdict == TVerdict::NoServer;
        FChanged.notify_all();
        if (FEnded)
            break;
        // Tries start at least kRetryInterval apart: a try that failed after 300 ms waits 1700 ms
        // more, and one that used the whole 5000 ms limit retries at once.
        FChanged.wait_until(lock, start + kRetryInterval, [this] { return FStopped; });
    }
    // Set on every exit, Stop included, so that TKnownServer::Ask replaces this watch rather than
    // reusing it.
    FEnded = true;
    FChanged.notify_all();
}

TServerAddress TKnownServer::Server() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FServer;
}

void TKnownServer::SetServer(const TServerAddress &server)
{
    const std::lock_guard<std::mutex> lock(FMutex);
    if (server == FServer)
        return;
    ForgetLocked();
    FServer = server;
}

QList<QByteArray> TKnownServer::Addresses() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    if (FServer.Local())
        return {};
    // A non-empty text from AddressText is used alone; otherwise the addresses a watch last found
    // are used.
    const QByteArray address = ThreadWaits::AddressText(FServer.Host);
    if (!address.isEmpty())
        return {address};
    return FAddresses;
}

void TKnownServer::Update()
{
    const std::lock_guard<std::mutex> lock(FMutex);
    if (!FWatch)
        return;
    const QList<QByteArray> found = FWatch->Addresses();
    if (!found.isEmpty())
        FAddresses = found;
    // An answered watch has ended, so it is dropped, and the next Ask starts a fresh one.
    if (FWatch->Answered()) {
        FSilent = false;
        FAnswered = true;
        FLastAnswer = FWatch->AnsweredAt();
        FWhy = TFinding();
        FQuiet = false;
        FWatch.reset();
    } else if (FWatch->Silent()) {
        const std::optional<TFinding> first = FWatch->First();
        FSilent = true;
        FAnswered = false;
        // Silent() implies that the first finding exists, so dereferencing it here is sound.
        FWhy = *first;
        FQuiet = first->Verdict == TVerdict::NoServer && FWatch->FirstTook() < kAtOnce;
        // Nothing listens there: the next command asks again.
        if (FWatch->Ended())
            FWatch.reset();
    }
}

bool TKnownServer::Silent() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FSilent;
}

bool TKnownServer::Answered() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FAnswered && !FSilent;
}

TKnownServer::TFinding TKnownServer::Why() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FWhy;
}

bool TKnownServer::Quiet() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FSilent && FQuiet;
}

bool TKnownServer::SilentAndWatched() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FSilent && FWatch && !FWatch->Ended();
}

std::shared_ptr<TPrintServerWatch> TKnownServer::Ask()
{
    const std::lock_guard<std::mutex> lock(FMutex);
    // A running watch is shared; an ended one is replaced by a new watch on the current server and
    // limit.
    if (FWatch && !FWatch->Ended())
        return FWatch;
    FWatch = std::make_shared<TPrintServerWatch>(FServer, FLimit);
    Watches().Start(FWatch);
    return FWatch;
}

std::shared_ptr<TPrintServerWatch> TKnownServer::Watch() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FWatch;
}

void TKnownServer::GiveUpOn(const std::shared_ptr<TPrintServerWatch> &watch)
{
    const std::lock_guard<std::mutex> lock(FMutex);
    // A stale watch, replaced since, or one answered meanwhile leaves the state as it is.
    if (FWatch != watch || watch->Answered())
        return;
    SilentLocked();
}

void TKnownServer::MarkSilent()
{
    const std::lock_guard<std::mutex> lock(FMutex);
    SilentLocked();
}

void TKnownServer::SilentLocked()
{
    // Leaves the watch and the time of the last answer alone, so a running watch can still end the
    // silence through Update.
    FSilent = true;
    FAnswered = false;
    FWhy = TFinding();
    FQuiet = false;
}

TClock::time_point TKnownServer::LastAnswer() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FLastAnswer;
}

std::chrono::milliseconds TKnownServer::Limit() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FLimit;
}

void TKnownServer::SetLimit(std::chrono::milliseconds limit)
{
    const std::lock_guard<std::mutex> lock(FMutex);
    FLimit = limit;
}

void TKnownServer::StopAll()
{
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        ForgetLocked();
    }
    Watches().StopAll();
}

void TKnownServer::ForgetLocked()
{
    // The watch is stopped before it is dropped, so its thread stops asking the forgotten server.
    if (FWatch)
        FWatch->Stop();
    FWatch.reset();
    FSilent = false;
    FAnswered = false;
    FWhy = TFinding();
    FQuiet = false;
    FLastAnswer = TClock::time_point();
    FAddresses.clear();
}

TKnownServer &KnownServer()
{
    static TKnownServer known;
    return known;
}
