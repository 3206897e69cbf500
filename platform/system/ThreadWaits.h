#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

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

// The descriptors the thread is blocked on now: those of its poll(), or the
// one of its read, receive, send or connect. None while it runs or waits on
// something else (a lock, a timer).
std::vector<int> WaitedOn(pid_t thread);

// The other end of a socket: a local socket's path, or an internet socket's
// port (also while it is still connecting).
struct TPeer
{
    QByteArray Path; // '' for an internet socket
    int Port = 0; // 0 for a local socket
};

// The peer of a socket of this process; none for what is no socket, or a
// socket with no peer.
std::optional<TPeer> PeerOf(int fd);

// Shuts the socket behind `fd` down, both ways, if its peer is still `peer`:
// a call that waits on it in another thread returns at once. The check and
// the shutdown act on one and the same socket, even should `fd` be closed
// and given to another socket meanwhile. True when it was shut down.
bool Cut(int fd, const TPeer &peer);

} // namespace ThreadWaits
