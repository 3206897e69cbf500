#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

#include <sys/socket.h>
#include <sys/types.h>

// What a thread of this process is blocked on, as the kernel tells it
// (/proc/self/task/<id>/syscall), and the sockets behind it. Another thread
// can thus find a call that waits on a peer that has stopped answering, and
// cut that wait short by shutting the socket down: the call then returns at
// once with an error, as if the peer had gone. Linux only; where the kernel
// does not tell, nothing is found.
namespace ThreadWaits {

// The calling thread, as the kernel numbers it.
pid_t CurrentThread();

// The descriptors the thread is blocked on now: those of its poll() (also
// when the poll goes on after the process was stopped and continued), or the
// one of its read, receive, send or connect. None while it runs or waits on
// something else (a lock, a timer).
std::vector<int> WaitedOn(pid_t thread);

// The other end of a socket: a local socket's path, or an internet socket's
// address and port (also while it is still connecting).
struct TPeer
{
    QByteArray Path; // '' for an internet socket
    QByteArray Address; // as AddressText gives it; '' for a local socket
    int Port = 0; // 0 for a local socket

    bool operator==(const TPeer &other) const
    {
        return Path == other.Path && Address == other.Address && Port == other.Port;
    }
};

// An internet address as a peer's is given ("192.0.2.7", "2001:db8::1"), an
// IPv4 address mapped into IPv6 as IPv4; '' for anything else.
QByteArray AddressText(const sockaddr *address);
// The same of an address written out ("[::1]" too); '' for a host name.
QByteArray AddressText(QByteArray text);

// The peer of a socket of this process; none for what is no socket, or a
// socket with no peer.
std::optional<TPeer> PeerOf(int fd);

// Shuts the connection behind `fd` down, both ways, if its peer is still
// `peer`: a call that waits on it in another thread returns at once, as if
// the peer had closed it. The check and the shutdown act on one and the same
// socket, even should `fd` be closed and given to another socket meanwhile.
// Only a connection is shut down: a datagram socket (a name lookup's) would
// read nothing and be polled again at once, over and over. True when it was
// shut down.
bool Cut(int fd, const TPeer &peer);

} // namespace ThreadWaits
