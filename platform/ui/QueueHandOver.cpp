#include "QueueHandOver.h"

#include "HandOverFile.h"
#include "HandOverOutcome.h"
#include "QueueRequests.h"
#include "WorkerThreads.h"

#include <atomic>
#include <utility>

#include <cups/cups.h>

namespace {

using TClock = THandOverOutcome::TClock;
using QueueHandOver::TState;
using QueueRequests::TAnswer;
using QueueRequests::TIpp;
using QueueRequests::TReply;

// How often libcups asks (KeepWaiting) whether to go on while it reads or
// writes. It does not ask while it waits up to 1 s for the server's
// go-ahead after sending a request (HTTP "100 Continue"), nor while it
// connects: a cancelled or stopped hand-over may go on for about a second.
constexpr double kWaitSliceSeconds = 0.1;
// One attempt to connect; a failed one is tried again until the answer
// limit, as a server that is starting up refuses connections for a moment.
constexpr int kConnectSliceMs = 1000;
constexpr std::chrono::milliseconds kCleanUpPause(500);
constexpr std::chrono::milliseconds kReconnectPause(250);
// The file goes to the server in pieces of this size.
constexpr qint64 kPieceSize = 64 * 1024;

// What the hand-over is waiting for; it decides how a wait goes on once the
// user has been given an outcome (cancelled, or no answer).
enum class TPhase {
    Connecting, // nothing is on the server yet: stop
    Creating, // a job may have been made: learn its number, to cancel it
    Uploading, // the job is known: stop sending, then cancel it
    Releasing, // the release may be taken: wait for the answer, then cancel
    CleaningUp // cancelling the job: go on until the clean-up limit
};

// How one try of a step of the hand-over ended.
enum class TStep { Done, Failed, Again };

class THandOver : public QueueHandOver::TTransfer
{
public:
    explicit THandOver(QueueHandOver::TJob job)
        : FJob(std::move(job)), FKey(QueueRequests::NewKey()), FHoldUntil(QueueRequests::UserHold(FJob))
    { }
    ~THandOver() override { Disconnect(); }
    THandOver(const THandOver &) = delete;
    THandOver &operator=(const THandOver &) = delete;

    TState State() const override { return FOutcome.State(); }
    QString Reason() const override { return FOutcome.Reason(); }
    bool MayStillPrint() const override { return FOutcome.MayStillPrint(); }

    int Percent() const override
    {
        const qint64 size = FSize;
        return size > 0 ? static_cast<int>(FSent * 100 / size) : 0;
    }

    TState Cancel() override
    {
        // Once given, the outcome stays as it is.
        FOutcome.End(TState::Cancelled, QString());
        return FOutcome.State();
    }

    void SetOnEnd(std::function<void()> onEnd) override { FOutcome.SetOnEnd(std::move(onEnd)); }

    // Runs the whole hand-over, clean-up included, on the calling thread.
    void Run()
    {
        HandOver();
        Disconnect();
    }

    // Ends the pauses between tries at once and every wait of libcups at its
    // next question (see kWaitSliceSeconds); the hand-over then returns from
    // Run.
    void Stop() { FOutcome.Stop(); }

private:
    static int OnWait(http_t *, void *handOver) { return static_cast<THandOver *>(handOver)->KeepWaiting(); }

    bool End(TState state, const QString &reason) { return FOutcome.End(state, reason); }
    bool Ended() const { return FOutcome.Ended(); }
    void Progressed() { FLastProgress = TClock::now(); }

    // Whether the phase has work left on the server once the user has an
    // outcome.
    bool GoesOnAfterEnd() const
    {
        switch (FPhase) {
        case TPhase::Connecting:
        case TPhase::Uploading:
            return false;
        case TPhase::Creating:
        case TPhase::Releasing:
        case TPhase::CleaningUp:
            break;
        }
        return true;
    }

    // Whether a wait for the server goes on: until the user has an outcome,
    // as long as the server makes progress within the answer limit; then as
    // the phase needs.
    bool KeepWaiting() { return FOutcome.KeepWaiting(FLastProgress, FJob.AnswerLimit, GoesOnAfterEnd()); }

    // Waits before the next try; false when stopped, or when the user was
    // given an outcome and the phase has nothing left to do on the server.
    bool PauseBeforeRetry()
    {
        return FOutcome.Pause(FPhase == TPhase::CleaningUp ? kCleanUpPause : kReconnectPause,
                              GoesOnAfterEnd());
    }

    TReply Ask(TIpp request, const char *resource)
    {
        return QueueRequests::Ask(FHttp, std::move(request), resource);
    }

    QByteArray Resource() const { return QueueRequests::Resource(FJob.Queue); }

    void HandOver();
    bool Repeat(const std::function<TStep()> &step);
    bool Connect();
    void Disconnect();
    int CreateJob();
    bool SendDocument(THandOverFile &file, int jobId);
    TReply Upload(THandOverFile &file, int jobId);
    bool ReleaseJob(int jobId);
    void CancelJob(int jobId);

    const QueueHandOver::TJob FJob;
    const QByteArray FKey; // of this hand-over's job (QueueRequests::NewKey)
    const QByteArray FHoldUntil; // the hold the user asked for, if any
    http_t *FHttp = nullptr;
    TPhase FPhase = TPhase::Connecting; // of the hand-over's thread only
    TClock::time_point FLastProgress = TClock::now(); // of the hand-over's thread only
    std::atomic<qint64> FSize{0};
    std::atomic<qint64> FSent{0};
    THandOverOutcome FOutcome;
};

void THandOver::HandOver()
{
    QueueRequests::RefusePasswordQuestions();
    THandOverFile file(FJob.File);
    if (!file.IsOpen()) {
        End(TState::Refused, file.Error());
        return;
    }
    FSize = file.Size();
    Progressed();
    const int jobId = CreateJob();
    if (jobId == 0)
        return;
    // A release granted after the user had an outcome (it was on its way
    // when the user cancelled) is undone below as well.
    if (SendDocument(file, jobId) && ReleaseJob(jobId) && End(TState::Sent, QString()))
        return;
    CancelJob(jobId);
}

// Tries the step on a new connection until it is done or has failed; a try
// without an answer is repeated for as long as KeepWaiting allows.
bool THandOver::Repeat(const std::function<TStep()> &step)
{
    for (;;) {
        if (Connect()) {
            const TStep result = step();
            if (result != TStep::Again)
                return result == TStep::Done;
        }
        if (!KeepWaiting() || !PauseBeforeRetry())
            return false;
    }
}

bool THandOver::Connect()
{
    Disconnect();
    FHttp = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0, nullptr);
    if (!FHttp)
        return false;
    httpSetTimeout(FHttp, kWaitSliceSeconds, &THandOver::OnWait, this);
    while (httpReconnect2(FHttp, kConnectSliceMs, nullptr) != 0) {
        // A server that is not there refuses at once: the next try waits a
        // moment rather than spinning.
        if (!KeepWaiting() || !PauseBeforeRetry())
            return false;
    }
    return true;
}

void THandOver::Disconnect()
{
    if (FHttp)
        httpClose(FHttp);
    FHttp = nullptr;
}

// The job's number, or 0 when there is none to go on with: the server
// refused it (the outcome is then given), or the user had an outcome before
// a job was made.
int THandOver::CreateJob()
{
    FPhase = TPhase::Connecting;
    int jobId = 0;
    const bool created = Repeat([this, &jobId] {
        if (FPhase == TPhase::Creating) {
            // The last Create-Job got no answer: the server may have made the
            // job. It is taken if it is there, else made anew. A server that
            // does not list the user's jobs leaves the first one held, where
            // it never prints.
            const TReply found = Ask(QueueRequests::FindJobRequest(FJob.Queue), "/");
            if (found.Answer == TAnswer::None)
                return TStep::Again;
            Progressed();
            jobId = found.Answer == TAnswer::Granted ? QueueRequests::OurJob(found.Response.get(), FKey) : 0;
            if (jobId != 0)
                return TStep::Done;
            FPhase = TPhase::Connecting;
        }
        if (Ended())
            return TStep::Failed;
        FPhase = TPhase::Creating;
        const TReply reply = Ask(QueueRequests::CreateJobRequest(FJob, FKey), Resource().constData());
        if (reply.Answer == TAnswer::Refused) {
            End(TState::Refused, reply.Reason);
            return TStep::Failed;
        }
        if (reply.Answer == TAnswer::Granted)
            jobId = QueueRequests::IntegerOf(reply.Response.get(), "job-id", IPP_TAG_INTEGER, 0);
        // An answer without the job's number says no more than none.
        if (jobId == 0)
            return TStep::Again;
        Progressed();
        return TStep::Done;
    });
    return created ? jobId : 0;
}

bool THandOver::SendDocument(THandOverFile &file, int jobId)
{
    FPhase = TPhase::Uploading;
    bool tried = false;
    return Repeat([&] {
        if (Ended())
            return TStep::Failed;
        if (tried) {
            // The last try got no answer after the server may have had the
            // whole file: the job has it then, and it is not sent twice.
            const TReply job =
                    Ask(QueueRequests::JobAttributesRequest(FJob.Queue, jobId, {"number-of-documents"}), "/");
            if (job.Answer == TAnswer::None)
                return TStep::Again;
            Progressed();
            if (job.Answer == TAnswer::Granted &&
                QueueRequests::IntegerOf(job.Response.get(), "number-of-documents", IPP_TAG_INTEGER, 0) > 0)
                return TStep::Done;
        }
        tried = true;
        const TReply sent = Upload(file, jobId);
        switch (sent.Answer) {
        case TAnswer::Granted:
            Progressed();
            return TStep::Done;
        case TAnswer::Refused:
            End(TState::Refused, sent.Reason);
            return TStep::Failed;
        case TAnswer::None:
            break;
        }
        return TStep::Again;
    });
}

TReply THandOver::Upload(THandOverFile &file, int jobId)
{
    file.Rewind();
    FSent = 0;
    http_status_t status = cupsStartDocument(FHttp, FJob.Queue.constData(), jobId, FJob.Title.constData(),
                                             CUPS_FORMAT_PDF, 1);
    if (status == HTTP_STATUS_CONTINUE) {
        Progressed();
        QByteArray piece(kPieceSize, Qt::Uninitialized);
        for (;;) {
            const qint64 read = file.Read(piece.data(), piece.size());
            if (read < 0) {
                TReply failed;
                failed.Answer = TAnswer::Refused;
                failed.Reason = file.Error();
                return failed;
            }
            if (read == 0)
                break;
            status = cupsWriteRequestData(FHttp, piece.constData(), static_cast<size_t>(read));
            if (status != HTTP_STATUS_CONTINUE)
                break;
            FSent += read;
            Progressed();
            // Given up: the rest is not sent, and no answer waited for.
            if (Ended())
                return TReply();
        }
    }
    // The server may answer before it has the whole file.
    if (status == HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK)
        return QueueRequests::Reply(FHttp, TIpp(cupsGetResponse(FHttp, Resource().constData())));
    return QueueRequests::Reply(FHttp, nullptr);
}

bool THandOver::ReleaseJob(int jobId)
{
    FPhase = TPhase::Uploading;
    bool asked = false;
    return Repeat([&] {
        if (asked) {
            // The last release got no answer: the job's state tells whether
            // the server took it.
            const TReply job = Ask(
                    QueueRequests::JobAttributesRequest(FJob.Queue, jobId, {"job-state", "job-hold-until"}),
                    "/");
            if (job.Answer == TAnswer::None)
                return TStep::Again;
            Progressed();
            if (job.Answer == TAnswer::Refused) {
                End(TState::Refused, job.Reason);
                return TStep::Failed;
            }
            if (QueueRequests::Released(job.Response.get()))
                return TStep::Done;
        }
        // Still held: a job given up meanwhile is not let go now.
        FPhase = TPhase::Releasing;
        if (!FOutcome.MayRelease())
            return TStep::Failed;
        asked = true;
        const TReply reply = Ask(QueueRequests::ReleaseRequest(FJob.Queue, jobId, FHoldUntil), "/jobs/");
        switch (reply.Answer) {
        case TAnswer::Granted:
            Progressed();
            return TStep::Done;
        case TAnswer::Refused:
            End(TState::Refused, reply.Reason);
            return TStep::Failed;
        case TAnswer::None:
            break;
        }
        return TStep::Again;
    });
}

// Tries until the server has cancelled the job, or answered that it cannot,
// or the clean-up limit has passed: the job stays held meanwhile and never
// prints, unless its release had gone to the server.
void THandOver::CancelJob(int jobId)
{
    FPhase = TPhase::CleaningUp;
    Repeat([this, jobId] {
        const TReply reply = Ask(QueueRequests::JobRequest(IPP_OP_CANCEL_JOB, FJob.Queue, jobId), "/jobs/");
        return reply.Answer == TAnswer::None ? TStep::Again : TStep::Done;
    });
}

// Every hand-over's thread, stopped when the program ends.
TWorkerThreads<THandOver> &HandOvers()
{
    static TWorkerThreads<THandOver> handOvers(&QueueHandOver::StopAll);
    return handOvers;
}

} // namespace

namespace QueueHandOver {

std::shared_ptr<TTransfer> Start(TJob job)
{
    auto handOver = std::make_shared<THandOver>(std::move(job));
    HandOvers().Start(handOver);
    return handOver;
}

void StopAll()
{
    HandOvers().StopAll();
}

} // namespace QueueHandOver
