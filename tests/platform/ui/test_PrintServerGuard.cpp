#include "Descriptor.h"
#include "PrintServer.h"
#include "PrintServerGuard.h"
#include "PrintServerWatch.h"
#include "ServerNamed.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// A port that takes connections on every address of the loopback network
// and never answers, as a print server that has stopped.
class TMutePort
{
public:
    TMutePort()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t length = sizeof(address);
        if (::bind(FListener.Get(), reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
            ::listen(FListener.Get(), 128) == 0 &&
            ::getsockname(FListener.Get(), reinterpret_cast<sockaddr *>(&address), &length) == 0)
            FPort = ntohs(address.sin_port);
    }

    int Port() const { return FPort; }

private:
    TDescriptor FListener{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    int FPort = 0;
};

// A socket connected to that address and port: a stream socket, or a
// datagram socket as a name lookup uses.
TDescriptor Connected(const char *address, int port, int type = SOCK_STREAM)
{
    TDescriptor socket(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address, &peer.sin_addr);
    if (::connect(socket.Get(), reinterpret_cast<sockaddr *>(&peer), sizeof(peer)) != 0)
        return TDescriptor(-1);
    return socket;
}

// Whether the socket was shut down: it then reads an end (a stream) or is
// ready to read nothing (a datagram socket).
bool ShutDown(const TDescriptor &socket)
{
    pollfd polled{socket.Get(), POLLIN, 0};
    return ::poll(&polled, 1, 0) == 1;
}

// The user-interface thread, guarded, waits on these sockets until one of
// them is cut, half a minute at most.
void WaitGuarded(std::initializer_list<const TDescriptor *> sockets)
{
    const PrintServerGuard::TScope guarded;
    std::vector<pollfd> polled;
    for (const TDescriptor *socket : sockets)
        polled.push_back({socket->Get(), POLLIN, 0});
    ::poll(polled.data(), polled.size(), 30000);
}

// For as long as it lives, the print server is `host` on `port`, as libcups
// and the process know it, and known as silent: a question to it has found
// it not answering.
class TSilentServer
{
public:
    TSilentServer(const QByteArray &host, int port)
        : FNamed(host + ':' + QByteArray::number(port)), FOldLimit(PrintServer::AnswerLimit())
    {
        TKnownServer &known = KnownServer();
        known.SetLimit(std::chrono::milliseconds(200));
        known.SetServer({host, port});
        known.Ask();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!known.Silent() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            known.Update();
        }
    }

    ~TSilentServer()
    {
        KnownServer().StopAll();
        KnownServer().SetLimit(FOldLimit);
    }

    TSilentServer(const TSilentServer &) = delete;
    TSilentServer &operator=(const TSilentServer &) = delete;

    bool Silent() const { return KnownServer().Silent(); }

private:
    const TServerNamed FNamed;
    std::chrono::milliseconds FOldLimit;
};

// A connection to the silent server, by its address or by its name, is cut;
// one to another host on the same port (a printer found on the local
// network, answering IPP on 631 too) is not, though it is waited on in the
// same call, before the server's.
TEST(PrintServerGuard, CutsTheServersConnectionNotAnotherHostsOnItsPort)
{
    const TMutePort port;
    ASSERT_NE(port.Port(), 0);
    for (const char *host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        const TSilentServer server(host, port.Port());
        ASSERT_TRUE(server.Silent());
        const TDescriptor other = Connected("127.0.0.2", port.Port());
        const TDescriptor own = Connected("127.0.0.1", port.Port());
        ASSERT_GE(other.Get(), 0);
        ASSERT_GE(own.Get(), 0);

        WaitGuarded({&other, &own});
        EXPECT_TRUE(ShutDown(own));
        EXPECT_FALSE(ShutDown(other));
    }
}

// A name lookup waited on while the server, named by its host, is silent is
// left to end by itself: a datagram socket shut down would only be read and
// polled again at once, over and over.
TEST(PrintServerGuard, LeavesANameLookupAlone)
{
    const TMutePort port;
    ASSERT_NE(port.Port(), 0);
    const TSilentServer server("localhost", port.Port());
    ASSERT_TRUE(server.Silent());
    const TDescriptor lookup = Connected("127.0.0.1", 53, SOCK_DGRAM);
    const TDescriptor own = Connected("127.0.0.1", port.Port());
    ASSERT_GE(lookup.Get(), 0);
    ASSERT_GE(own.Get(), 0);

    WaitGuarded({&lookup, &own});
    EXPECT_TRUE(ShutDown(own));
    EXPECT_FALSE(ShutDown(lookup));
}

} // namespace
