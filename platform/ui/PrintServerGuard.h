#pragma once

#include <sys/types.h>

// Qt's printing classes call libcups on the user-interface thread, and
// libcups waits up to a minute for each answer of a server that has stopped
// answering, half a minute for each connection that does not complete. The
// printing commands ask the server first, but it may go at any moment: while
// a printing dialog is open, or between two steps of one command. So while
// printing is under way a thread of its own asks the server every second and
// looks at what the user-interface thread waits on. Found waiting on a
// connection to the print server (its socket, or its port at one of its
// addresses) while the server is known as silent, or has kept it waiting
// nearly the answer limit while it answered no question, it shuts that
// connection down, so that libcups gives up at once and Qt carries on
// without a print queue, and the user-interface thread is told to point
// libcups away from that server. Nothing else is cut: not another host on
// the same port, nor a name lookup, which no cut ends sooner.
namespace PrintServerGuard {

// While one lives, the user-interface thread's calls into libcups are
// guarded; nothing is looked at while none lives. Made on the
// user-interface thread.
class TScope
{
public:
    TScope();
    ~TScope();
    TScope(const TScope &) = delete;
    TScope &operator=(const TScope &) = delete;
};

// Stops the guard's thread. Runs by itself when the application object goes.
void StopAll();

} // namespace PrintServerGuard
