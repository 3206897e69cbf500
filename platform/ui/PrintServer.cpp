#include "PrintServer.h"

#include "DialogProvider.h"
#include "QueueRequests.h"
#include "TextLookup.h"
#include "WorkerThreads.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <cups/cups.h>

namespace {

using TClock = std::chrono::steady_clock;
using PrintServer::TAnswer;

// A server that cannot be: connecting to it fails at once, for the path goes
// through a file, not a folder.
constexpr const char *kNoServer = "/dev/null/no-print-server";
constexpr std::chrono::milliseconds kDefaultLimit{5000};
// A server that answers at once is waited for without running the events, as
// any call into libcups would: nothing else happens before the print starts.
constexpr std::chrono::milliseconds kQuickAnswer{100};
// A server that answers soon shows no wait at all.
constexpr int kWaitShowDelayMs = 500;
// How often the server is asked again while a printing dialog is open.
constexpr int kRecheckMs = 1000;
// How often the waiting windows look whether the server has answered.
constexpr int kWaitTickMs = 50;
// How often a question to the server looks whether it should go on waiting.
constexpr double kWaitSliceSeconds = 0.1;
// One attempt to connect; a connection that takes longer is tried again until
// the answer limit, and one refused at once counts as the server's answer.
constexpr std::chrono::milliseconds kConnectSlice{250};

// Where libcups finds the server: a socket's path, or a host and port.
struct TServer
{
    QByteArray Host;
    int Port = 0;

    bool operator==(const TServer &other) const { return Host == other.Host && Port == other.Port; }
    bool operator!=(const TServer &other) const { return !(*this == other); }
};

QString NameOf(const TServer &server)
{
    const QString host = QFile::decodeName(server.Host);
    if (host.startsWith(u'/') || server.Port == 0 || server.Port == 631)
        return host;
    return host + u':' + QString::number(server.Port);
}

// Asks one print server a short question (the default queue), on a thread of
// its own, again and again until it answers: each try waits up to the answer
// limit, and a try that goes without an answer that long finds the server
// silent. A try that fails at once (no server there, a refused connection)
// counts as an answer: libcups on the user-interface thread would fail as
// fast.
class TWatch
{
public:
    enum class TSeen { Nothing, Answered, Silent };

    TWatch(TServer server, std::chrono::milliseconds limit) : FServer(std::move(server)), FLimit(limit) { }
    TWatch(const TWatch &) = delete;
    TWatch &operator=(const TWatch &) = delete;

    // What the first try found; Nothing while it runs.
    TSeen FirstSeen() const
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FFirst;
    }

    // Waits up to `wait` for the first try to find something; what it found.
    TSeen WaitFirstSeen(std::chrono::milliseconds wait) const
    {
        std::unique_lock<std::mutex> lock(FMutex);
        FSeen.wait_for(lock, wait, [this] { return FFirst != TSeen::Nothing || FStopped; });
        return FFirst;
    }

    // True once a try has been answered; the watch has then ended.
    bool Answered() const
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FAnswered;
    }

    // True when a try went without an answer and none has been answered since.
    bool Silent() const
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FFirst == TSeen::Silent && !FAnswered;
    }

    const TServer &Server() const { return FServer; }

    // Ends the watch within a wait slice.
    void Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FStopped = true;
        }
        FSeen.notify_all();
    }

    void Run()
    {
        cupsSetServer(FServer.Host.constData());
        ippSetPort(FServer.Port);
        QueueRequests::RefusePasswordQuestions();
        while (!Stopped()) {
            const bool answered = Try();
            const std::lock_guard<std::mutex> lock(FMutex);
            if (FStopped)
                break;
            if (FFirst == TSeen::Nothing) {
                FFirst = answered ? TSeen::Answered : TSeen::Silent;
                FSeen.notify_all();
            }
            if (answered) {
                FAnswered = true;
                break;
            }
        }
    }

private:
    bool Stopped() const
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FStopped;
    }

    // Whether a wait of this try goes on.
    bool KeepWaiting() const { return !Stopped() && TClock::now() < FTryEnd; }
    static int OnWait(http_t *, void *watch) { return static_cast<const TWatch *>(watch)->KeepWaiting(); }

    // True when the server answered (or failed at once) within the limit.
    bool Try()
    {
        FTryEnd = TClock::now() + FLimit;
        http_t *http = httpConnect2(FServer.Host.constData(), FServer.Port, nullptr, AF_UNSPEC,
                                    cupsEncryption(), 1, 0, nullptr);
        if (!http)
            return KeepWaiting();
        httpSetTimeout(http, kWaitSliceSeconds, &TWatch::OnWait, this);
        bool connected = false;
        while (!connected && KeepWaiting()) {
            const TClock::time_point start = TClock::now();
            connected = httpReconnect2(http, static_cast<int>(kConnectSlice.count()), nullptr) == 0;
            // Refused, or no such host: the server's own answer, as fast as
            // libcups would get it anywhere.
            if (!connected && TClock::now() - start < kConnectSlice / 2) {
                httpClose(http);
                return KeepWaiting();
            }
        }
        if (connected) {
            ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                         "printer-name");
            ippDelete(cupsDoRequest(http, request, "/"));
        }
        httpClose(http);
        return KeepWaiting();
    }

    const TServer FServer;
    const std::chrono::milliseconds FLimit;
    TClock::time_point FTryEnd; // of the watch's thread only

    mutable std::mutex FMutex;
    mutable std::condition_variable FSeen;
    TSeen FFirst = TSeen::Nothing;
    bool FAnswered = false;
    bool FStopped = false;
};

// Every watch's thread, so that none outlives the program.
TWorkerThreads<TWatch> &Watches()
{
    static TWorkerThreads<TWatch> watches(&PrintServer::StopAll);
    return watches;
}

// What the user-interface thread knows of its print server.
struct TGate
{
    TServer Server; // where libcups on this thread finds it when not pointed away
    bool Silent = false; // known silent: libcups on this thread points at no server
    bool Answered = false; // answered the last question
    std::shared_ptr<TWatch> Watch; // the thread asking it, if any
    std::chrono::milliseconds Limit = kDefaultLimit;
    int Offline = 0; // TOffline scopes alive
    // The printing command under way.
    int Commands = 0;
    std::optional<TAnswer> CommandAnswer;
    bool CommandTold = false;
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

void ForgetWatch(TGate &gate)
{
    if (gate.Watch)
        gate.Watch->Stop();
    gate.Watch.reset();
}

void StartWatch(TGate &gate)
{
    gate.Watch = std::make_shared<TWatch>(gate.Server, gate.Limit);
    Watches().Start(gate.Watch);
}

// Brings what the gate knows up to date: the server libcups would use (it
// changes only when someone points libcups elsewhere, as the tests do), what
// the asking thread found meanwhile, and where libcups on this thread points.
void Sync()
{
    TGate &gate = Gate();
    if (!PointedAway()) {
        const TServer server{cupsServer(), ippPort()};
        if (server != gate.Server) {
            gate.Server = server;
            gate.Silent = false;
            gate.Answered = false;
            ForgetWatch(gate);
        }
    }
    if (gate.Watch && gate.Watch->Answered()) {
        gate.Silent = false;
        gate.Answered = true;
        gate.Watch.reset();
    } else if (gate.Watch && gate.Watch->Silent()) {
        gate.Silent = true;
        gate.Answered = false;
    }
    const bool away = gate.Silent || gate.Offline > 0;
    if (away != PointedAway())
        cupsSetServer(away ? kNoServer : nullptr);
}

// Waits, with the windows working, until the asking thread has found
// something, the limit has passed or the user gave up; false when the user
// gave up.
bool WaitForWatch(QWidget *parent, const TWatch &watch, std::chrono::milliseconds limit)
{
    QProgressDialog progress(TextLookup::Text(QStringLiteral("Message.PrintServerWaiting"),
                                              QStringLiteral("Waiting for the print server %1\u2026"))
                                     .arg(NameOf(watch.Server())),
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
    while (watch.FirstSeen() == TWatch::TSeen::Nothing && !progress.wasCanceled() && !deadline.hasExpired()) {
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
    TGate &gate = Gate();
    Sync();
    if (gate.Silent)
        return TAnswer::Silent;
    if (!gate.Watch)
        StartWatch(gate);
    const std::shared_ptr<TWatch> watch = gate.Watch;
    waited = true;
    const bool patient = watch->WaitFirstSeen(kQuickAnswer) != TWatch::TSeen::Nothing ||
                         WaitForWatch(parent, *watch, gate.Limit);
    Sync();
    if (!patient)
        return TAnswer::Cancelled;
    if (!gate.Silent && gate.Watch == watch && watch->FirstSeen() == TWatch::TSeen::Nothing) {
        // Held up past the limit: silent until it answers after all.
        gate.Silent = true;
        gate.Answered = false;
        Sync();
    }
    return gate.Silent ? TAnswer::Silent : TAnswer::Answers;
}

void Tell(QWidget *parent)
{
    Gate().CommandTold = true;
    const QString text = TextLookup::Text(QStringLiteral("Message.PrintServerNoAnswer"),
                                          QStringLiteral("The print server %1 does not answer. Its printers "
                                                         "are not offered until it answers again; a PDF file "
                                                         "can still be printed."))
                                 .arg(PrintServer::Name());
    DialogProvider::Current().MessageBox(
            parent ? parent : QApplication::activeWindow(), text,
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
    if (!gate.CommandAnswer)
        gate.CommandAnswer = Find(parent, waited);
    else if (*gate.CommandAnswer == TAnswer::Answers && Silent())
        gate.CommandAnswer = TAnswer::Silent; // it stopped answering since
    const TAnswer answer = *gate.CommandAnswer;
    // Whoever waited learns why; otherwise only a command that needs a queue
    // says that there is none.
    if (answer == TAnswer::Silent && (waited || need == TNeed::Queue) && !gate.CommandTold)
        Tell(parent);
    return answer;
}

void TellNoAnswer(QWidget *parent)
{
    Tell(parent);
}

TCommand::TCommand() : FOutermost(Gate().Commands == 0)
{
    TGate &gate = Gate();
    if (FOutermost) {
        gate.CommandAnswer.reset();
        gate.CommandTold = false;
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
    }
}

TWatchWhileOpen::TWatchWhileOpen() : FTimer(std::make_unique<QTimer>())
{
    QObject::connect(FTimer.get(), &QTimer::timeout, [] {
        TGate &gate = Gate();
        Sync();
        // A silent server is asked all along until it answers; one that
        // answered is asked anew.
        if (!gate.Silent && !gate.Watch)
            StartWatch(gate);
    });
    FTimer->start(kRecheckMs);
}

TWatchWhileOpen::~TWatchWhileOpen() = default;

bool Silent()
{
    Sync();
    return Gate().Silent;
}

bool Answers()
{
    Sync();
    return Gate().Answered && !Gate().Silent;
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
    return NameOf(Gate().Server);
}

std::chrono::milliseconds AnswerLimit()
{
    return Gate().Limit;
}

void SetAnswerLimit(std::chrono::milliseconds limit)
{
    Gate().Limit = limit;
}

void StopAll()
{
    TGate &gate = Gate();
    gate.Watch.reset();
    gate.Silent = false;
    gate.Answered = false;
    Watches().StopAll();
}

} // namespace PrintServer
