#include "PrintServer.h"

#include "DialogProvider.h"
#include "PrintQueues.h"
#include "PrintServerGuard.h"
#include "PrintServerWatch.h"
#include "TextLookup.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include <cups/cups.h>

namespace {

using PrintServer::TAnswer;

// A server that cannot be: connecting to it fails at once, for the path goes
// through a file, not a folder.
constexpr const char *kNoServer = "/dev/null/no-print-server";
// A server that answers at once is waited for without running the events, as
// any call into libcups would: nothing else happens before the print starts.
constexpr std::chrono::milliseconds kQuickAnswer{100};
// A server that answers soon shows no wait at all.
constexpr int kWaitShowDelayMs = 500;
// How often a printing dialog that is open looks at what is known of the
// server.
constexpr int kRecheckMs = 1000;
// How often the waiting windows look whether the server has answered.
constexpr int kWaitTickMs = 50;

// What the user-interface thread knows of its printing, beside what every
// thread knows of the server (KnownServer).
struct TGate
{
    int Offline = 0; // TOffline scopes alive
    // The printing command under way.
    int Commands = 0;
    std::optional<TAnswer> CommandAnswer;
    bool CommandTold = false;
    // While a command runs, its calls into libcups are guarded.
    std::optional<PrintServerGuard::TScope> CommandGuard;
    // What the server says of its queues is asked once per command.
    std::optional<PrintQueues::TKept> CommandQueues;
};

TGate &Gate()
{
    static TGate gate;
    return gate;
}

bool PointedAway()
{
    return qstrcmp(cupsServer(), kNoServer) == 0;
}

// Brings what is known up to date: the server libcups would use (it changes
// only when someone points libcups elsewhere, as the tests do), what the
// asking thread found meanwhile, and where libcups on this thread points.
void Sync()
{
    TKnownServer &known = KnownServer();
    if (!PointedAway())
        known.SetServer({cupsServer(), ippPort()});
    known.Update();
    const bool away = known.Silent() || Gate().Offline > 0;
    if (away != PointedAway())
        cupsSetServer(away ? kNoServer : nullptr);
}

// Waits, with the windows working, until the asking thread has found
// something, the limit has passed or the user gave up; false when the user
// gave up.
bool WaitForWatch(QWidget *parent, const TPrintServerWatch &watch, std::chrono::milliseconds limit)
{
    QProgressDialog progress(TextLookup::Text(QStringLiteral("Message.PrintServerWaiting"),
                                              QStringLiteral("Waiting for the print server %1\u2026"))
                                     .arg(watch.Server().Name()),
                             QProgressDialog::tr("Cancel"), 0, 0,
                             parent ? parent : QApplication::activeWindow());
    progress.setObjectName(QStringLiteral("PrintServerWait"));
    // Modal to the whole program, so that nothing starts another print
    // meanwhile.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(kWaitShowDelayMs);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    // The asking thread ends its try at the limit; this only guards against
    // one that is held up where it cannot look at the time (a host name
    // lookup).
    const QDeadlineTimer deadline(static_cast<qint64>(limit.count()) + kWaitShowDelayMs);
    QTimer tick;
    tick.start(kWaitTickMs);
    while (!watch.First() && !progress.wasCanceled() && !deadline.hasExpired()) {
        // Until the wait shows, input waits, as while a job prints.
        QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
        if (!progress.isVisible())
            flags |= QEventLoop::ExcludeUserInputEvents;
        QCoreApplication::processEvents(flags);
    }
    return !progress.wasCanceled();
}

// The server's answer for the command; `waited` tells whether the windows
// waited for it.
TAnswer Find(QWidget *parent, bool &waited)
{
    TKnownServer &known = KnownServer();
    Sync();
    // A server known as silent is asked in the background until it answers;
    // one where nothing listened is asked again, which takes no time.
    if (known.SilentAndWatched())
        return TAnswer::Silent;
    const std::shared_ptr<TPrintServerWatch> watch = known.Ask();
    waited = !watch->WaitFirst(kQuickAnswer);
    const bool patient = !waited || WaitForWatch(parent, *watch, known.Limit());
    Sync();
    if (!patient)
        return TAnswer::Cancelled;
    if (!watch->First()) {
        // Held up past the limit: silent until it answers after all.
        known.GiveUpOn(watch);
        Sync();
    }
    return known.Silent() ? TAnswer::Silent : TAnswer::Answers;
}

// True once the server has been found silent since the command found it
// answering; the command's answer is then that it is silent.
bool StoppedSinceAnswer()
{
    TGate &gate = Gate();
    if (gate.CommandAnswer != TAnswer::Answers || !PrintServer::Silent())
        return false;
    gate.CommandAnswer = TAnswer::Silent;
    return true;
}

void Tell(QWidget *parent)
{
    Gate().CommandTold = true;
    DialogProvider::Current().MessageBox(
            parent ? parent : QApplication::activeWindow(), PrintServer::NoAnswerText(),
            TextLookup::Text(QStringLiteral("Message.MessageBoxTitle"), QStringLiteral("Information")),
            MessageBoxFlags::MB_ICONWARNING);
}

} // namespace

namespace PrintServer {

TNeed NeedOf(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::NativeFormat ? TNeed::Queue : TNeed::PdfWillDo;
}

TAnswer Ask(QWidget *parent, TNeed need)
{
    TGate &gate = Gate();
    // Outside any command the question is a command of its own.
    const TCommand command;
    bool waited = false;
    if (!gate.CommandAnswer) {
        gate.CommandAnswer = Find(parent, waited);
    } else if (StoppedSinceAnswer()) {
        // The command waited for it.
        waited = true;
    }
    const TAnswer answer = *gate.CommandAnswer;
    // Whoever waited learns why; otherwise only a command that needs a queue
    // says that there is none. Nothing is said where nothing listens, and
    // nobody waited: a machine without a print server.
    if (answer == TAnswer::Silent && (waited || need == TNeed::Queue) && !gate.CommandTold &&
        !KnownServer().Quiet())
        Tell(parent);
    return answer;
}

void TellNoAnswer(QWidget *parent)
{
    Tell(parent);
}

void TellIfStopped(QWidget *parent)
{
    if (StoppedSinceAnswer() && !Gate().CommandTold && !KnownServer().Quiet())
        Tell(parent);
}

QString NoAnswerText()
{
    const TServerQuestion::TFinding why = KnownServer().Why();
    if (why.Reason.isEmpty())
        return TextLookup::Text(QStringLiteral("Message.PrintServerNoAnswer"),
                                QStringLiteral("The print server %1 does not answer. Its printers are not "
                                               "offered until it answers again; a PDF file can still be "
                                               "printed."))
                .arg(Name());
    return TextLookup::Text(QStringLiteral("Message.PrintServerUnreachable"),
                            QStringLiteral("The print server %1 cannot be reached: %2. Its printers are not "
                                           "offered until it answers again; a PDF file can still be "
                                           "printed."))
            .arg(Name(), why.Reason);
}

TCommand::TCommand() : FOutermost(Gate().Commands == 0)
{
    TGate &gate = Gate();
    if (FOutermost) {
        gate.CommandAnswer.reset();
        gate.CommandTold = false;
        gate.CommandGuard.emplace();
        gate.CommandQueues.emplace();
    }
    ++gate.Commands;
}

TCommand::~TCommand()
{
    TGate &gate = Gate();
    --gate.Commands;
    if (FOutermost) {
        gate.CommandAnswer.reset();
        gate.CommandTold = false;
        gate.CommandGuard.reset();
        gate.CommandQueues.reset();
    }
}

TWatchWhileOpen::TWatchWhileOpen()
    : FGuard(std::make_unique<PrintServerGuard::TScope>()), FTimer(std::make_unique<QTimer>())
{
    // The guard asks the server every second meanwhile; what it finds points
    // libcups on this thread away from a silent server, so that Qt stops
    // asking it, and the user learns why the queues went.
    QObject::connect(FTimer.get(), &QTimer::timeout, [] {
        Sync();
        TellIfStopped(nullptr);
    });
    FTimer->start(kRecheckMs);
}

TWatchWhileOpen::~TWatchWhileOpen() = default;

bool Silent()
{
    Sync();
    return KnownServer().Silent();
}

bool Answers()
{
    Sync();
    return KnownServer().Answered();
}

TOffline::TOffline()
{
    ++Gate().Offline;
    Sync();
}

TOffline::~TOffline()
{
    --Gate().Offline;
    Sync();
}

QString Name()
{
    Sync();
    return KnownServer().Server().Name();
}

std::chrono::milliseconds AnswerLimit()
{
    return KnownServer().Limit();
}

void SetAnswerLimit(std::chrono::milliseconds limit)
{
    KnownServer().SetLimit(limit);
}

void StopAll()
{
    PrintServerGuard::StopAll();
    KnownServer().StopAll();
}

} // namespace PrintServer
