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

using ThreadWaits::TPeer;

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

// The address of a table of the kernel's sockets ("0100007F:0277", or 32
// hex digits for IPv6): each group of eight digits is a 32-bit word as the
// machine holds it in memory.
std::optional<TPeer> TablePeer(const QByteArray &field)
{
    const qsizetype colon = field.lastIndexOf(':');
    if (colon < 0)
        return std::nullopt;
    const QByteArray hex = field.left(colon);
    bool ok = false;
    const int port = field.mid(colon + 1).toInt(&ok, 16);
    if (!ok || (hex.size() != 8 && hex.size() != 32))
        return std::nullopt;
    unsigned char bytes[16];
    for (qsizetype i = 0; i < hex.size() / 8; ++i) {
        const quint32 word = hex.mid(i * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        std::memcpy(bytes + i * 4, &word, sizeof(word));
    }
    sockaddr_storage address;
    std::memset(&address, 0, sizeof(address));
    if (hex.size() == 8) {
        auto *v4 = reinterpret_cast<sockaddr_in *>(&address);
        v4->sin_family = AF_INET;
        std::memcpy(&v4->sin_addr, bytes, 4);
    } else {
        auto *v6 = reinterpret_cast<sockaddr_in6 *>(&address);
        v6->sin6_family = AF_INET6;
        std::memcpy(&v6->sin6_addr, bytes, 16);
    }
    return TPeer{QByteArray(), ThreadWaits::AddressText(reinterpret_cast<const sockaddr *>(&address)), port};
}

// The address and port a connecting internet socket dials, from the kernel's
// table of sockets: such a socket has no peer for getpeername() until it
// connects.
std::optional<TPeer> DialledPeer(int fd)
{
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode))
        return std::nullopt;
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
            std::optional<TPeer> peer = TablePeer(fields.at(2));
            if (!peer || peer->Port == 0)
                return std::nullopt;
            return peer;
        }
    }
    return std::nullopt;
}

#ifdef SYS_poll
// Whether the thread sleeps in a poll: after the process was stopped and
// continued (Ctrl+Z, a debugger), a poll with a timeout goes on as
// restart_syscall, which the kernel does not name. The thread's registers
// still hold the poll's arguments then.
bool SleepsInPoll(pid_t thread)
{
    QFile file(QStringLiteral("/proc/self/task/%1/wchan").arg(thread));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // "poll_schedule_timeout", or "0" where the kernel does not tell.
    return file.readAll().contains("poll");
}
#endif

} // namespace

namespace ThreadWaits {

pid_t CurrentThread()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

std::vector<int> WaitedOn(pid_t thread)
{
    const QString path = QStringLiteral("/proc/self/task/%1/syscall").arg(thread);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // "number arg1 ... arg6 stack pc", "running", or "-1 stack pc" outside a
    // call.
    const QByteArray call = file.readAll();
    const QList<QByteArray> fields = call.simplified().split(' ');
    if (fields.size() < 7)
        return {};
    bool ok = false;
    long number = fields.at(0).toLong(&ok);
    if (!ok)
        return {};
#ifdef SYS_poll
    if (number == SYS_restart_syscall) {
        // Still the same call (the same registers, stack and place) once
        // the kernel has said where the thread sleeps.
        QFile again(path);
        if (!SleepsInPoll(thread) || !again.open(QIODevice::ReadOnly) || again.readAll() != call)
            return {};
        number = SYS_poll;
    }
#endif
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

QByteArray AddressText(const sockaddr *address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(address);
        if (::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text)))
            return QByteArray(text);
    } else if (address->sa_family == AF_INET6) {
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(address);
        // A socket of IPv6 that dials an IPv4 address.
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
            sockaddr_in v4;
            std::memset(&v4, 0, sizeof(v4));
            v4.sin_family = AF_INET;
            std::memcpy(&v4.sin_addr, v6->sin6_addr.s6_addr + 12, 4);
            return AddressText(reinterpret_cast<const sockaddr *>(&v4));
        }
        if (::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text)))
            return QByteArray(text);
    }
    return QByteArray();
}

QByteArray AddressText(QByteArray text)
{
    if (text.startsWith('[') && text.endsWith(']'))
        text = text.mid(1, text.size() - 2);
    sockaddr_storage address;
    std::memset(&address, 0, sizeof(address));
    auto *v4 = reinterpret_cast<sockaddr_in *>(&address);
    auto *v6 = reinterpret_cast<sockaddr_in6 *>(&address);
    if (::inet_pton(AF_INET, text.constData(), &v4->sin_addr) == 1)
        v4->sin_family = AF_INET;
    else if (::inet_pton(AF_INET6, text.constData(), &v6->sin6_addr) == 1)
        v6->sin6_family = AF_INET6;
    else
        return QByteArray();
    return AddressText(reinterpret_cast<const sockaddr *>(&address));
}

std::optional<TPeer> PeerOf(int fd)
{
    sockaddr_storage address;
    socklen_t length = sizeof(address);
    std::memset(&address, 0, sizeof(address));
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (errno != ENOTCONN)
            return std::nullopt;
        return DialledPeer(fd);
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
        return TPeer{path, QByteArray(), 0};
    }
    case AF_INET:
        return TPeer{QByteArray(), AddressText(reinterpret_cast<const sockaddr *>(&address)),
                     ntohs(reinterpret_cast<const sockaddr_in *>(&address)->sin_port)};
    case AF_INET6:
        return TPeer{QByteArray(), AddressText(reinterpret_cast<const sockaddr *>(&address)),
                     ntohs(reinterpret_cast<const sockaddr_in6 *>(&address)->sin6_port)};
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
    int type = 0;
    socklen_t size = sizeof(type);
    if (::getsockopt(own.Get(), SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM)
        return false;
    const std::optional<TPeer> found = PeerOf(own.Get());
    return found && *found == peer && ::shutdown(own.Get(), SHUT_RDWR) == 0;
}

} // namespace ThreadWaits
