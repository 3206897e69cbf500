#include "PrintServer.h"
#include "ScriptedDialogProvider.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <cups/cups.h>
#include <dlfcn.h>
#include <netdb.h>

namespace {

// A name service that never answers for the names under this domain, as
// one does that is out of reach: their lookups wait until the test lets them
// go (or a minute has passed, so that a program waiting on them fails the
// test rather than hangs it). Every other name is looked up as usual.
constexpr const char *kHungDomain = ".hung-name-service.test";

struct THungLookups
{
    std::mutex Mutex;
    std::condition_variable Changed;
    int Waiting = 0;
    bool Released = false;

    void Release()
    {
        {
            const std::lock_guard<std::mutex> lock(Mutex);
            Released = true;
        }
        Changed.notify_all();
    }
};

THungLookups &Hung()
{
    static THungLookups hung;
    return hung;
}

bool UnderHungDomain(const char *name)
{
    const QByteArray host(name ? name : "");
    return host.endsWith(kHungDomain);
}

} // namespace

// Stands in for the C library's own in this test program, for the program's
// code and for the libraries it calls alike.
extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints,
                           struct addrinfo **result)
{
    if (UnderHungDomain(node)) {
        THungLookups &hung = Hung();
        std::unique_lock<std::mutex> lock(hung.Mutex);
        ++hung.Waiting;
        hung.Changed.notify_all();
        hung.Changed.wait_for(lock, std::chrono::minutes(1), [&hung] { return hung.Released; });
        --hung.Waiting;
        hung.Changed.notify_all();
        return EAI_AGAIN;
    }
    using TLookup = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    static const auto real = reinterpret_cast<TLookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, result);
}

namespace {

// A print server named by a host whose name is never found: the command
// waits for it the answer limit at most and tells the user, and stopping
// the threads that ask it, as the program's end does, returns while the
// lookup still waits on the name service, so that the program ends when the
// user asks it to.
TEST(PrintServerExit, LookupThatNeverEndsDoesNotHoldTheProgramsEnd)
{
    const QByteArray oldServer = qgetenv("CUPS_SERVER");
    const std::chrono::milliseconds oldLimit = PrintServer::AnswerLimit();
    qputenv("CUPS_SERVER", QByteArray("printers") + kHungDomain);
    cupsSetServer(nullptr);
    PrintServer::SetAnswerLimit(std::chrono::seconds(1));
    const auto restore = qScopeGuard([&] {
        Hung().Release();
        std::unique_lock<std::mutex> lock(Hung().Mutex);
        Hung().Changed.wait(lock, [] { return Hung().Waiting == 0; });
        lock.unlock();
        PrintServer::SetAnswerLimit(oldLimit);
        if (oldServer.isNull())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", oldServer);
        cupsSetServer(nullptr);
    });

    TScriptedDialogs dialogs;
    EXPECT_EQ(PrintServer::Ask(nullptr, PrintServer::TNeed::Queue), PrintServer::TAnswer::Silent);
    ASSERT_EQ(dialogs->MessageTexts().size(), 1);
    EXPECT_TRUE(dialogs->MessageTexts().constFirst().contains(QStringLiteral("printers") + kHungDomain))
            << qPrintable(dialogs->MessageTexts().constFirst());

    {
        const std::lock_guard<std::mutex> lock(Hung().Mutex);
        ASSERT_GT(Hung().Waiting, 0);
    }
    PrintServer::StopAll();
    const std::lock_guard<std::mutex> lock(Hung().Mutex);
    EXPECT_GT(Hung().Waiting, 0);
}

} // namespace
