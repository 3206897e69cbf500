#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// Hands a complete PDF file to a CUPS print queue on a thread of its own,
// over a connection of its own, so that a print server that is slow or does
// not answer at all never holds up the windows. The job is created held
// ("job-hold-until=indefinite") and let go only once the server has the
// whole file: nothing of a job that was cancelled, refused or given up before
// its release was asked for ever prints. A request that the server does not
// answer (the connection ends, or nothing comes back) refuses nothing: it is
// asked again on a new connection until the answer limit has passed since
// the server's last progress. What the server may have done meanwhile is
// looked up first (a job it may have made, by a key attribute of our own; a
// file or a release it may have taken, in the job's state), so that the job
// prints once. Only the server's answer refuses a job. A job given up is
// cancelled on the server, in the background if the server does not answer
// yet, for as long as kCleanUpLimit allows and the program runs. A release
// already on its way when the job is given up cannot be taken back: the
// server lets the job go when it reads it and cancels it only afterwards, so
// some or all of it may print (MayStillPrint).
namespace QueueHandOver {

// How long a print server may go without progress before it is taken as not
// answering, unless the job says otherwise.
constexpr std::chrono::milliseconds kAnswerLimit{30000};

// How long after a job is given up the hand-over goes on trying to cancel it
// on a server that does not answer. After that, or when the program ends
// first (StopAll), the job is left as the server has it: held if its release
// had not been asked for, else it may print.
constexpr std::chrono::minutes kCleanUpLimit{10};

struct TJob
{
    QByteArray Queue; // the queue's own name
    QByteArray Title; // the job's name
    QList<QPair<QByteArray, QByteArray>> Options; // CUPS job options, name and value
    QString File; // the complete PDF file, kept until the hand-over has ended
    // Time without progress after which the server is taken as not answering.
    std::chrono::milliseconds AnswerLimit = kAnswerLimit;
};

enum class TState {
    Sending,
    Sent, // the server has the whole job and may print it
    Refused, // the server answered that it does not take the job
    NoAnswer, // the server did not answer within the answer limit
    Cancelled
};

// One hand-over, as the user-interface thread sees it.
class TTransfer
{
public:
    virtual ~TTransfer() = default;

    virtual TState State() const = 0;
    // Why the job was refused, as the server or the system tells it in the
    // user's language; '' unless Refused.
    virtual QString Reason() const = 0;
    // Whether the job was given up (Cancelled or NoAnswer) after its release
    // had been asked for: the server may then print it, or part of it,
    // before it takes the cancel.
    virtual bool MayStillPrint() const = 0;
    // How much of the file has gone to the server, 0 to 100.
    virtual int Percent() const = 0;
    // Gives the job up unless the hand-over has already ended; the state it
    // ends in. The rest (cancelling a job that the server made) goes on in
    // the background, for up to kCleanUpLimit.
    virtual TState Cancel() = 0;
    // Sets the end handler, which is called at most once: when the state
    // leaves Sending, if it is the handler set at that moment. It is taken
    // under the same lock that ends the hand-over, so a handler set after
    // the end is never called (nor kept). It runs on the thread that ends
    // the hand-over (the hand-over's own thread, the thread that calls
    // Cancel, or the one that calls StopAll), outside the hand-over's lock,
    // so it may ask State() or call SetOnEnd. While it runs on another
    // thread, SetOnEnd waits for it: once SetOnEnd returns, the handler it
    // replaces (nullptr clears it) is not running, is never called again and
    // no copy of it is left in the hand-over, so what it points at may go.
    // Called from within the handler, SetOnEnd does not wait, and the
    // running handler keeps what it holds until it returns. The handler must
    // therefore not wait for a thread that may be in SetOnEnd.
    virtual void SetOnEnd(std::function<void()> onEnd) = 0;
};

// Starts handing the job over.
std::shared_ptr<TTransfer> Start(TJob job);

// Stops every hand-over, work left in the background included, and waits
// half a second at most for their threads (TWorkerThreads::kPatience): a
// thread that has not ended by then is let go, and runs on while the program
// ends. Runs by itself when the application object goes. While a hand-over
// reads or writes, libcups asks it every 0.1 s whether to go on, but after
// it sends a request it waits up to 1 s for the server's go-ahead without
// asking, and a try to connect takes up to 1 s too: a thread may go on for
// about a second after the stop, longer while the system looks up the
// server's name.
void StopAll();

} // namespace QueueHandOver
