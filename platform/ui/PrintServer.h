#pragma once

#include <QString>

#include <chrono>
#include <memory>

class QPrinter;
class QTimer;
class QWidget;

namespace PrintServerGuard {
class TScope;
}

// The print server (CUPS) as the user-interface thread may use it.
//
// Qt's printing classes (QPrinter, QPrinterInfo, QPrintDialog) ask libcups on
// the calling thread, and libcups waits up to a minute for each answer of a
// server that does not answer, half a minute for a connection that does not
// complete: a stuck server, or a laptop's office server out of reach, would
// freeze the windows for minutes at every print. So a printing command first
// asks the server a short question on a thread of its own while the windows
// carry on. A server that does not answer within AnswerLimit(), or that
// cannot be reached at all (no route to it, no such host, a connection that
// breaks), is known as silent: libcups on the user-interface thread is then
// pointed at no server at all, so that Qt finds no print queue at once and a
// PDF file still prints, and the server is asked again in the background
// until it answers, which brings its queues back. libcups keeps its server
// per thread, so the other threads (the queue hand-over) are not affected.
// While a command runs or a printing dialog is open, a server that goes
// silent meanwhile is found out by the guard of the user-interface thread's
// calls (PrintServerGuard), which cuts libcups' wait on it short. Everything
// here runs on the user-interface thread.
namespace PrintServer {

enum class TAnswer {
    Answers, // Qt's printing classes may ask the server now
    Silent, // the server does not answer: Qt sees no print queue
    Cancelled // the user gave up waiting: the command stops
};

// What a command needs of the server, for what the user is told.
enum class TNeed {
    PdfWillDo, // the command can go on without a queue (its destination is a PDF file)
    Queue // the command goes to a print queue, or is about choosing one
};

// What a job on that printer needs: a queue, or only a PDF file.
TNeed NeedOf(const QPrinter &printer);

// Whether Qt's printing classes may ask the print server now. Asks it unless
// it is known as silent; the windows carry on meanwhile, and after a moment
// the wait shows with Cancel. A server found silent after the wait is told to
// the user, with the system's reason where the connection failed; one already
// known as silent is not waited for again, and is told only when the command
// needs a queue. Where nothing listens (no print server on this machine) and
// nobody waited, nothing is told. Within one TCommand the server is asked,
// and the user told, at most once; a server that stops answering in the
// middle of the command is told once too.
TAnswer Ask(QWidget *parent, TNeed need);

// Tells the user that the server does not answer, naming it.
void TellNoAnswer(QWidget *parent);
// Tells the user, unless told already within the command, that the server
// has stopped answering since the command found it answering: a call of
// Qt's that waited on it meanwhile was cut short, and a dialog made then
// lists none of its queues. For a printing dialog once it is made, and while
// it is open.
void TellIfStopped(QWidget *parent);
// What the user is told: that the server does not answer, or why it cannot
// be reached, naming it.
QString NoAnswerText();

// One printing command of the user (Print setup, Print, Print Graph): the
// commands and dialogs it runs share one answer of the server and what it
// says of its queues (PrintQueues), and its calls into libcups are guarded.
class TCommand
{
public:
    TCommand();
    ~TCommand();
    TCommand(const TCommand &) = delete;
    TCommand &operator=(const TCommand &) = delete;

private:
    bool FOutermost;
};

// While it lives (a printing dialog is open), the server is asked again every
// second, so that one that stops answering meanwhile is known as silent
// within the answer limit, and Qt's printing classes stop asking it; a call
// of the dialog's that waits on it meanwhile is cut short then, and the user
// is told (TellIfStopped).
class TWatchWhileOpen
{
public:
    TWatchWhileOpen();
    ~TWatchWhileOpen();
    TWatchWhileOpen(const TWatchWhileOpen &) = delete;
    TWatchWhileOpen &operator=(const TWatchWhileOpen &) = delete;

private:
    std::unique_ptr<PrintServerGuard::TScope> FGuard;
    std::unique_ptr<QTimer> FTimer;
};

// True while the server is known as silent: Qt's printing classes see no
// print queue, and nothing should look one up by name (libcups would look
// for it on the local network for a second).
bool Silent();

// True when the server answered the last time it was asked and has not been
// found silent since.
bool Answers();

// While it lives, libcups on this thread finds no print server, so that Qt's
// printing classes work at once without one: for printers that print into a
// PDF file whatever the server does.
class TOffline
{
public:
    TOffline();
    ~TOffline();
    TOffline(const TOffline &) = delete;
    TOffline &operator=(const TOffline &) = delete;
};

// The server as the user knows it: its socket's path, or its host (with the
// port where it is not IPP's own).
QString Name();

// How long the server may take to answer before it is known as silent: 5 s
// unless set otherwise (tests shorten it).
std::chrono::milliseconds AnswerLimit();
void SetAnswerLimit(std::chrono::milliseconds limit);

// Stops asking the server and guarding calls, and waits a moment for the
// threads that do it (one held up in a host name's lookup is let go). Runs by
// itself when the application object goes.
void StopAll();

} // namespace PrintServer
