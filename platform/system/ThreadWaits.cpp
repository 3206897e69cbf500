#include "ThreadWaits.h"

#include "Descriptor.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// More descriptors in one poll() are not looked at: libcups waits on one, or
// on one per address while it connects.
constexpr unsigned long kMostPolled = 64;

bool OneOf(long number, std::initializer_list<long> numbers)
{
    for (const long n : numbers) {
        if (n == number)
            return true;
    }
    return false;
}

// The calls whose first argument is the descriptor they wait on.
bool WaitsOnFirstArgument(long number)
{
    return OneOf(number, {
#ifdef SYS_read
                                 SYS_read,
#endif
#ifdef SYS_write
                                 SYS_write,
#endif
                                 SYS_recvfrom, SYS_recvmsg, SYS_sendto, SYS_sendmsg, SYS_connect});
}

bool Polls(long number)
{
    return OneOf(number, {
#ifdef SYS_poll
                                 SYS_poll,
#endif
                                 SYS_ppoll});
}

// The poll() array of the thread, read from its stack: the thread may return
// meanwhile, so the memory is read in a way that cannot fault, and what is
// read is only a hint that the caller checks.
std::vector<int> PolledDescriptors(unsigned long address, unsigned long count)
{
    std::vector<int> fds;
    if (address == 0 || count == 0)
        return fds;
    count = std::min(count, kMostPolled);
    std::vector<pollfd> polled(count);
    const size_t size = polled.size() * sizeof(pollfd);
    iovec local{polled.data(), size};
    iovec remote{reinterpret_cast<void *>(address), size};
    if (::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) != static_cast<ssize_t>(size)) {
        // Some sandboxes refuse that call; the process's own memory file
        // serves as well.
        const TDescriptor memory(::open("/proc/self/mem", O_RDONLY | O_CLOEXEC));
        if (memory.Get() < 0 ||
            ::pread(memory.Get(), polled.data(), size, static_cast<off_t>(address)) != static_cast<ssize_t>(size))
            return fds;
    }
    for (const pollfd &p : polled) {
        if (p.fd >= 0)
            fds.push_back(p.fd);
    }
    return fds;
}

// The port a connecting internet socket dials, from the kernel's table of
// sockets: such a socket has no peer for getpeername() until it connects.
int DialledPort(int fd)
{
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode))
        return 0;
    const QByteArray inode = QByteArray::number(static_cast<qulonglong>(status.st_ino));
    for (const char *table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when
        // retrnsmt uid timeout inode ...
        file.readLine();
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 10 || fields.at(9) != inode)
                continue;
            const QByteArray remote = fields.at(2);
            const qsizetype colon = remote.lastIndexOf(':');
            bool ok = false;
            const int port = colon < 0 ? 0 : remote.mid(colon + 1).toInt(&ok, 16);
            return ok ? port : 0;
        }
    }
    return 0;
}

} // namespace

namespace ThreadWaits {

pid_t CurrentThread()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

std::vector<int> WaitedOn(pid_t thread)
{
    QFile file(QStringLiteral("/proc/self/task/%1/syscall").arg(thread));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // "number arg1 ... arg6 stack pc", "running", or "-1 stack pc" outside a
    // call.
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    if (fields.size() < 7)
        return {};
    bool ok = false;
    const long number = fields.at(0).toLong(&ok);
    if (!ok)
        return {};
    bool first = false;
    bool second = false;
    const unsigned long arg1 = fields.at(1).toULong(&first, 16);
    const unsigned long arg2 = fields.at(2).toULong(&second, 16);
    if (!first || !second)
        return {};
    if (Polls(number))
        return PolledDescriptors(arg1, arg2);
    if (WaitsOnFirstArgument(number) && arg1 <= static_cast<unsigned long>(INT_MAX))
        return {static_cast<int>(arg1)};
    return {};
}

std::optional<TPeer> PeerOf(int fd)
{
    sockaddr_storage address;
    socklen_t length = sizeof(address);
    std::memset(&address, 0, sizeof(address));
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (errno != ENOTCONN)
            return std::nullopt;
        const int port = DialledPort(fd);
        if (port == 0)
            return std::nullopt;
        return TPeer{QByteArray(), port};
    }
    switch (address.ss_family) {
    case AF_UNIX: {
        const auto *local = reinterpret_cast<const sockaddr_un *>(&address);
        const size_t offset = offsetof(sockaddr_un, sun_path);
        if (length <= offset)
            return std::nullopt;
        QByteArray path(local->sun_path, static_cast<qsizetype>(length - offset));
        // A path is given with its terminating zero, an abstract name
        // without one.
        if (!path.isEmpty() && path.front() != '\0' && path.back() == '\0')
            path.chop(1);
        return TPeer{path, 0};
    }
    case AF_INET:
        return TPeer{QByteArray(), ntohs(reinterpret_cast<const sockaddr_in *>(&address)->sin_port)};
    case AF_INET6:
        return TPeer{QByteArray(), ntohs(reinterpret_cast<const sockaddr_in6 *>(&address)->sin6_port)};
    default:
        return std::nullopt;
    }
}

bool Cut(int fd, const TPeer &peer)
{
    // A descriptor of our own for the same socket: it cannot change under
    // us while it is checked and shut down.
    const TDescriptor own(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (own.Get() < 0)
        return false;
    const std::optional<TPeer> found = PeerOf(own.Get());
    const bool same = found && found->Path == peer.Path && found->Port == peer.Port;
    return same && ::shutdown(own.Get(), SHUT_RDWR) == 0;
}

} // namespace ThreadWaits
