#include "PrintServerGuard.h"

#include "PrintServer.h"
#include "PrintServerWatch.h"
#include "ThreadWaits.h"
#include "WorkerThreads.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace {

using TClock = std::chrono::steady_clock;

// How often the user-interface thread is looked at while it does not wait
// on the server,
constexpr std::chrono::milliseconds kLookInterval{20};
// while it waits on a server that may answer yet,
constexpr std::chrono::milliseconds kWaitingInterval{10};
// and while it waits on a server known as silent: libcups tries again after
// a cut, and each try is cut this soon.
constexpr std::chrono::milliseconds kCutInterval{2};
// How often the server is asked while printing is under way.
constexpr std::chrono::milliseconds kAskAgain{1000};
// The part of the answer limit left for what the window does after a wait
// on the server is cut (the rest of libcups' tries, the message): a tenth.
constexpr int kMarginPart = 10;

// Whether a wait on that peer is a wait on the server: on its own socket, or
// on its port at one of its addresses. Another host on the same port (a
// printer found on the local network) is not the server, and neither is the
// name service: a lookup ends by its own timeout, and one cut short would
// only be asked again at once.
bool OfServer(const ThreadWaits::TPeer &peer, const TServerAddress &server, const QList<QByteArray> &addresses)
{
    if (server.Local())
        return peer.Path == server.Host;
    return peer.Path.isEmpty() && peer.Port == server.Port && addresses.contains(peer.Address);
}

class TGuard
{
public:
    void Enter(pid_t thread)
    {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FThread = thread;
            ++FScopes;
        }
        FChanged.notify_all();
    }

    void Leave()
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        --FScopes;
    }

    void Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FStopped = true;
        }
        FChanged.notify_all();
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(FMutex);
        while (!FStopped) {
            if (FScopes == 0) {
                FChanged.wait(lock, [this] { return FStopped || FScopes > 0; });
                continue;
            }
            const pid_t thread = FThread;
            lock.unlock();
            const std::chrono::milliseconds next = Look(thread);
            lock.lock();
            FChanged.wait_for(lock, next, [this] { return FStopped; });
        }
    }

private:
    // One look at the user-interface thread; how soon to look again.
    std::chrono::milliseconds Look(pid_t thread)
    {
        TKnownServer &known = KnownServer();
        known.Update();
        const TServerAddress server = known.Server();
        const QList<QByteArray> addresses = known.Addresses();
        std::vector<std::pair<int, ThreadWaits::TPeer>> waits;
        if (!server.Host.isEmpty()) {
            for (const int fd : ThreadWaits::WaitedOn(thread)) {
                const std::optional<ThreadWaits::TPeer> peer = ThreadWaits::PeerOf(fd);
                if (peer && OfServer(*peer, server, addresses))
                    waits.emplace_back(fd, *peer);
            }
        }
        if (!known.Silent()) {
            FPointedAway = false;
            AskNowAndThen(known);
        }
        const TClock::time_point now = TClock::now();
        if (waits.empty()) {
            FWaitingSince.reset();
            return kLookInterval;
        }
        if (!FWaitingSince)
            FWaitingSince = now;
        if (!known.Silent()) {
            // The window has waited on the server nearly the answer limit,
            // and the server has answered no question meanwhile: silent, so
            // that the window's whole wait, what follows the cut included,
            // stays within the limit.
            const auto limit = known.Limit();
            if (now - *FWaitingSince < limit - limit / kMarginPart || known.LastAnswer() >= *FWaitingSince)
                return kWaitingInterval;
            known.MarkSilent();
            known.Ask();
        }
        for (const auto &[fd, peer] : waits)
            ThreadWaits::Cut(fd, peer);
        PointAway();
        return kCutInterval;
    }

    // While printing is under way the server is asked every second, so that
    // one that stops answering is found silent within the answer limit of
    // its stop, whenever the window comes to wait on it. A silent one is
    // asked all along in the background anyway.
    void AskNowAndThen(TKnownServer &known)
    {
        const TClock::time_point now = TClock::now();
        const std::shared_ptr<TPrintServerWatch> watch = known.Watch();
        if ((!watch || watch->Ended()) && now - FLastAsked >= kAskAgain) {
            FLastAsked = now;
            known.Ask();
        }
    }

    // Tells the user-interface thread, once, to point libcups away from the
    // silent server, as soon as it runs its events again.
    void PointAway()
    {
        if (std::exchange(FPointedAway, true))
            return;
        if (QCoreApplication *application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, [] { PrintServer::Silent(); }, Qt::QueuedConnection);
    }

    std::mutex FMutex;
    std::condition_variable FChanged;
    int FScopes = 0;
    pid_t FThread = 0;
    bool FStopped = false;
    // Of the guard's own thread.
    TClock::time_point FLastAsked;
    // Since when the user-interface thread has been seen waiting on the server.
    std::optional<TClock::time_point> FWaitingSince;
    bool FPointedAway = false;
};

TWorkerThreads<TGuard> &Threads()
{
    static TWorkerThreads<TGuard> threads(&PrintServerGuard::StopAll);
    return threads;
}

std::shared_ptr<TGuard> &Current()
{
    static std::shared_ptr<TGuard> guard;
    return guard;
}

} // namespace

namespace PrintServerGuard {

TScope::TScope()
{
    std::shared_ptr<TGuard> &guard = Current();
    if (!guard) {
        guard = std::make_shared<TGuard>();
        Threads().Start(guard);
    }
    guard->Enter(ThreadWaits::CurrentThread());
}

TScope::~TScope()
{
    if (const std::shared_ptr<TGuard> &guard = Current())
        guard->Leave();
}

void StopAll()
{
    Current().reset();
    Threads().StopAll();
}

} // namespace PrintServerGuard
