#pragma once

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

// A print server on 127.0.0.1 that is there but never answers: the first
// `failing` connections it takes are broken off (reset) after `failAfter`,
// as a connection to a host out of reach fails after a while; every later one
// is held open without a word, as a stopped server holds it, until Release()
// or, so that a program waiting on it fails a test rather than hangs it,
// until half a minute has passed; from then on connections are refused.
class TFailingServer
{
public:
    explicit TFailingServer(std::chrono::milliseconds failAfter, int failing = 1)
        : FFailAfter(failAfter), FFailing(failing)
    {
        FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(FListener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
            ::listen(FListener, 64) != 0 ||
            ::getsockname(FListener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        FPort = ntohs(address.sin_port);
        FThread = std::thread([this] { Serve(); });
    }

    ~TFailingServer()
    {
        Release();
        if (FThread.joinable())
            FThread.join();
        if (FListener >= 0)
            ::close(FListener);
        ::close(FWake);
    }

    TFailingServer(const TFailingServer &) = delete;
    TFailingServer &operator=(const TFailingServer &) = delete;

    // 0 when the server could not be made.
    int Port() const { return FPort; }
    // As CUPS_SERVER names it.
    QByteArray Address() const { return "127.0.0.1:" + QByteArray::number(FPort); }

    // Lets every connection go, and takes no more.
    void Release()
    {
        FReleased = true;
        const uint64_t one = 1;
        (void)!::write(FWake, &one, sizeof(one));
    }

    // True once the connections were let go: what was done before did not
    // wait for them.
    bool Released() const { return FReleased; }
    // How many connections it took.
    int Taken() const { return FTaken; }

private:
    using TClock = std::chrono::steady_clock;

    struct TConnection
    {
        int Fd;
        TClock::time_point FailAt; // max() for one held
    };

    void Serve()
    {
        const TClock::time_point releaseAt = TClock::now() + std::chrono::seconds(30);
        std::vector<TConnection> connections;
        while (!FReleased) {
            TClock::time_point next = releaseAt;
            for (const TConnection &c : connections)
                next = std::min(next, c.FailAt);
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - TClock::now());
            pollfd polled[2] = {{FListener, POLLIN, 0}, {FWake, POLLIN, 0}};
            ::poll(polled, 2, static_cast<int>(std::max<long long>(0, wait.count()) + 1));
            if (TClock::now() >= releaseAt)
                break;
            if (polled[0].revents & POLLIN) {
                const int fd = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    const bool fails = FTaken++ < FFailing;
                    connections.push_back({fd, fails ? TClock::now() + FFailAfter : TClock::time_point::max()});
                }
            }
            for (auto it = connections.begin(); it != connections.end();) {
                if (TClock::now() < it->FailAt) {
                    ++it;
                    continue;
                }
                // Closed with a reset, not an orderly end.
                const linger reset{1, 0};
                ::setsockopt(it->Fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
                ::close(it->Fd);
                it = connections.erase(it);
            }
        }
        FReleased = true;
        for (const TConnection &c : connections)
            ::close(c.Fd);
        // Connections that come later are refused, not left waiting.
        ::close(std::exchange(FListener, -1));
    }

    const std::chrono::milliseconds FFailAfter;
    const int FFailing;
    int FListener = -1;
    int FWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    int FPort = 0;
    std::atomic<bool> FReleased{false};
    std::atomic<int> FTaken{0};
    std::thread FThread;
};
