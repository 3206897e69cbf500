#pragma once

#include <sys/types.h>

// Qt's printing classes call libcups on the user-interface thread, and
// libcups waits up to a minute for each answer of a server that has stopped
// answering, half a minute for each connection that does not complete. The
// printing commands ask the server first, but it may go at any moment: while
// a printing dialog is open, or between two steps of one command. So while
// printing is under way a thread of its own asks the server every second and
// looks at what the user-interface thread waits on. Found waiting on a print
// server (or on the name service, for a server named by its host) that is
// known as silent, or that has kept it waiting nearly the answer limit while
// it answered no question, it shuts down the socket that the user-interface
// thread waits on, so that libcups gives up at once and Qt carries on
// without a print queue, and the user-interface thread is told to point
// libcups away from that server.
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
