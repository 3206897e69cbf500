#include "Descriptor.h"
#include "ThreadWaits.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A thread that blocks in `wait`; its kernel id once it runs. A wait that
// is still on when the test ends is ended by `release`, so that a failing
// test does not hang.
class TWaiter
{
public:
    TWaiter(std::function<void()> wait, std::function<void()> release)
        : FRelease(std::move(release)), FThread([this, wait = std::move(wait)] {
              FId = ThreadWaits::CurrentThread();
              wait();
              FDone = true;
          })
    {
        while (FId == 0)
            std::this_thread::yield();
    }
    ~TWaiter()
    {
        if (!FDone)
            FRelease();
        FThread.join();
    }

    pid_t Id() const { return FId; }
    bool Done() const { return FDone; }

    // What the thread waits on, once it waits on something.
    std::vector<int> WaitedOn() const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<int> fds;
        while ((fds = ThreadWaits::WaitedOn(FId)).empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return fds;
    }

private:
    std::atomic<pid_t> FId{0};
    std::atomic<bool> FDone{false};
    std::function<void()> FRelease;
    std::thread FThread;
};

// A local socket listening under a path, and a client connected to it.
struct TLocalPair
{
    QTemporaryDir Dir;
    QByteArray Path = QFile::encodeName(Dir.filePath(QStringLiteral("server.sock")));
    TDescriptor Listener{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    TDescriptor Client{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};

    TLocalPair()
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, Path.constData(), static_cast<size_t>(Path.size()));
        ::bind(Listener.Get(), reinterpret_cast<sockaddr *>(&address), sizeof(address));
        ::listen(Listener.Get(), 4);
        ::connect(Client.Get(), reinterpret_cast<sockaddr *>(&address), sizeof(address));
    }
};

// However the thread waits on the socket (poll, receive, read), the wait is
// found with the socket's peer, and cutting it ends the wait at once.
TEST(ThreadWaits, WaitOnASocketIsFoundWithItsPeerAndCutShort)
{
    const struct
    {
        const char *how;
        std::function<void(int)> wait;
    } cases[] = {
            {"poll",
             [](int fd) {
                 pollfd polled{fd, POLLIN, 0};
                 ::poll(&polled, 1, -1);
             }},
            {"recv",
             [](int fd) {
                 char c;
                 (void)::recv(fd, &c, 1, 0);
             }},
            {"read",
             [](int fd) {
                 char c;
                 (void)!::read(fd, &c, 1);
             }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        TLocalPair pair;
        const int fd = pair.Client.Get();
        const TWaiter waiter([&] { c.wait(fd); }, [fd] { ::shutdown(fd, SHUT_RDWR); });
        ASSERT_EQ(waiter.WaitedOn(), std::vector<int>{fd});
        const std::optional<ThreadWaits::TPeer> peer = ThreadWaits::PeerOf(fd);
        ASSERT_TRUE(peer.has_value());
        EXPECT_EQ(peer->Path, pair.Path);
        EXPECT_EQ(peer->Port, 0);

        // Another peer's socket is left alone.
        EXPECT_FALSE(ThreadWaits::Cut(fd, {pair.Path + "-other", {}, 0}));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(waiter.Done());

        EXPECT_TRUE(ThreadWaits::Cut(fd, *peer));
    }
}

// A connection still being made has no peer for getpeername(): its port is
// found all the same, and the wait for it is cut short.
TEST(ThreadWaits, ConnectionStillBeingMadeIsFoundByItsPort)
{
    // A listener whose queue is full drops the connections that come: they
    // stay in the making.
    TDescriptor listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(listener.Get(), reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener.Get(), 0), 0);
    ASSERT_EQ(::getsockname(listener.Get(), reinterpret_cast<sockaddr *>(&address), &length), 0);
    const int port = ntohs(address.sin_port);
    // The queue holds one connection; the next one is dropped.
    TDescriptor filling(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    ::connect(filling.Get(), reinterpret_cast<sockaddr *>(&address), sizeof(address));
    pollfd connected{filling.Get(), POLLOUT, 0};
    ASSERT_EQ(::poll(&connected, 1, 10000), 1);

    TDescriptor dialling(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    ASSERT_NE(::connect(dialling.Get(), reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(errno, EINPROGRESS);
    const int fd = dialling.Get();
    int error = 0;
    {
        const TWaiter waiter(
                [fd, &error] {
                    pollfd polled{fd, POLLOUT, 0};
                    ::poll(&polled, 1, 60000);
                    socklen_t size = sizeof(error);
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
                },
                [fd] { ::shutdown(fd, SHUT_RDWR); });
        ASSERT_EQ(waiter.WaitedOn(), std::vector<int>{fd});
        const std::optional<ThreadWaits::TPeer> peer = ThreadWaits::PeerOf(fd);
        ASSERT_TRUE(peer.has_value());
        EXPECT_EQ(peer->Path, QByteArray());
        EXPECT_EQ(peer->Address, QByteArray("127.0.0.1"));
        EXPECT_EQ(peer->Port, port);
        EXPECT_TRUE(ThreadWaits::Cut(fd, *peer));
    }
    EXPECT_NE(error, 0);
}

// The process stopped and continued, as by Ctrl+Z and fg or a debugger
// that attaches: a poll with a timeout goes on as another call of the
// kernel's, and is still found as a wait on its socket.
TEST(ThreadWaits, PollGoingOnAfterTheProcessWasStoppedIsFound)
{
#ifndef SYS_poll
    GTEST_SKIP() << "no poll() of the kernel's own here: a timed ppoll() goes on as ppoll()";
#endif
    TLocalPair pair;
    const int fd = pair.Client.Get();
    const TWaiter waiter(
            [fd] {
                pollfd polled{fd, POLLIN, 0};
                ::poll(&polled, 1, 60000);
            },
            [fd] { ::shutdown(fd, SHUT_RDWR); });
    ASSERT_EQ(waiter.WaitedOn(), std::vector<int>{fd});

    const pid_t process = ::getpid();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::kill(process, SIGSTOP);
        ::usleep(50000);
        ::kill(process, SIGCONT);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The kernel has taken the poll up again as restart_syscall.
    QByteArray call;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        QFile file(QStringLiteral("/proc/self/task/%1/syscall").arg(waiter.Id()));
        call = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    } while (!call.startsWith(QByteArray::number(SYS_restart_syscall) + ' ') &&
             std::chrono::steady_clock::now() < until);
    ASSERT_TRUE(call.startsWith(QByteArray::number(SYS_restart_syscall) + ' ')) << call.constData();

    EXPECT_EQ(waiter.WaitedOn(), std::vector<int>{fd});
    const std::optional<ThreadWaits::TPeer> peer = ThreadWaits::PeerOf(fd);
    ASSERT_TRUE(peer.has_value());
    EXPECT_TRUE(ThreadWaits::Cut(fd, *peer));
}

// A thread that waits on no descriptor (a lock, a condition) is waiting on
// nothing that could be cut.
TEST(ThreadWaits, WaitOnAConditionIsNoWaitOnADescriptor)
{
    std::mutex mutex;
    std::condition_variable condition;
    bool go = false;
    const TWaiter waiter(
            [&] {
                std::unique_lock<std::mutex> lock(mutex);
                condition.wait(lock, [&] { return go; });
            },
            [&] {
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    go = true;
                }
                condition.notify_all();
            });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ThreadWaits::WaitedOn(waiter.Id()), std::vector<int>());
}

} // namespace
