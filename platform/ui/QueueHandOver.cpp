#include "QueueHandOver.h"

#include "WorkerThreads.h"

#include <QCoreApplication>
#include <QFile>
#include <QUuid>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;
using QueueHandOver::TState;

// How often a wait for the server looks whether it should go on: the
// longest a cancelled or stopped hand-over goes on reading or writing.
constexpr double kWaitSliceSeconds = 0.1;
// One attempt to connect; a failed one is tried again until the answer
// limit, as a server that is starting up refuses connections for a moment.
constexpr int kConnectSliceMs = 1000;
// How long a job given up by the user or for want of an answer is still
// cancelled on the server, once the server answers again.
constexpr std::chrono::minutes kCleanUpLimit(10);
constexpr std::chrono::milliseconds kCleanUpPause(500);
constexpr std::chrono::milliseconds kReconnectPause(250);
// The file goes to the server in pieces of this size.
constexpr qint64 kPieceSize = 64 * 1024;
// A job attribute of our own whose value is new for every hand-over: after
// a Create-Job whose answer was lost it finds the job that the server may
// have made, and no other, not even one of the same user and title from
// another instance of the program. CUPS keeps job attributes it does not
// know and hands them to the filters, which ignore them.
constexpr const char *kKeyAttribute = "quorvel-hand-over-key";

// What the hand-over is waiting for; it decides how a wait goes on once the
// user has been given an outcome (cancelled, or no answer).
enum class TPhase {
    Connecting, // nothing is on the server yet: stop
    Creating, // a job may have been made: learn its number, to cancel it
    Uploading, // the job is known: stop sending, then cancel it
    Releasing, // the release may be taken: wait for the answer, then cancel
    CleaningUp // cancelling the job: go on until the clean-up limit
};

// How a request ended.
enum class TAnswer {
    Granted, // the server did what was asked
    Refused, // the server answered that it does not
    None // no answer came: the server may or may not have done it
};

// How one try of a step of the hand-over ended.
enum class TStep { Done, Failed, Again };

struct TIppDelete
{
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
using TIpp = std::unique_ptr<ipp_t, TIppDelete>;

struct TReply
{
    TAnswer Answer = TAnswer::None;
    QString Reason; // the server's words for a refusal
    TIpp Response; // null when no IPP answer came
};

// A job's CUPS options, freed with it.
class TCupsOptions
{
public:
    TCupsOptions() = default;
    ~TCupsOptions() { cupsFreeOptions(FCount, FOptions); }
    TCupsOptions(const TCupsOptions &) = delete;
    TCupsOptions &operator=(const TCupsOptions &) = delete;

    void Set(const char *name, const char *value) { FCount = cupsAddOption(name, value, FCount, &FOptions); }
    const char *Get(const char *name) const { return cupsGetOption(name, FCount, FOptions); }
    int Count() const { return FCount; }
    cups_option_t *Options() const { return FOptions; }

private:
    int FCount = 0;
    cups_option_t *FOptions = nullptr;
};

// The system's words for an error; '' for none, whose text ("Success")
// would give no reason at all.
QString SystemError(int error)
{
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

// The file being handed over, read on the hand-over's thread; it stays
// readable when its name is removed.
class TSourceFile
{
public:
    explicit TSourceFile(const QString &name)
        : FFd(::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC))
    {
        FError = FFd < 0 ? errno : 0;
    }
    ~TSourceFile()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TSourceFile(const TSourceFile &) = delete;
    TSourceFile &operator=(const TSourceFile &) = delete;

    bool IsOpen() const { return FFd >= 0; }
    qint64 Size() const { return FFd >= 0 ? static_cast<qint64>(::lseek(FFd, 0, SEEK_END)) : 0; }
    void Rewind() { FOffset = 0; }
    // Bytes read into the buffer, 0 at the end, -1 on an error.
    qint64 Read(char *buffer, qint64 size)
    {
        qint64 read;
        do {
            read = ::pread(FFd, buffer, static_cast<size_t>(size), FOffset);
        } while (read < 0 && errno == EINTR);
        if (read < 0)
            FError = errno;
        else
            FOffset += read;
        return read;
    }
    // Why the file could not be opened or read.
    QString Error() const { return SystemError(FError); }

private:
    int FFd;
    int FError = 0;
    off_t FOffset = 0;
};

// No password can be asked for on the hand-over's thread; libcups would ask
// on the terminal and wait there.
const char *NoPassword(const char *, http_t *, const char *, const char *, void *)
{
    return nullptr;
}

int IntegerOf(ipp_t *response, const char *name, ipp_tag_t tag, int none)
{
    ipp_attribute_t *attribute = ippFindAttribute(response, name, tag);
    return attribute ? ippGetInteger(attribute, 0) : none;
}

// Whether the server let the job go: a held job still waits with the hold
// it was created with.
bool Released(ipp_t *job)
{
    ipp_attribute_t *hold = ippFindAttribute(job, "job-hold-until", IPP_TAG_ZERO);
    const char *holdUntil = hold ? ippGetString(hold, 0, nullptr) : nullptr;
    return IntegerOf(job, "job-state", IPP_TAG_ENUM, IPP_JSTATE_HELD) != IPP_JSTATE_HELD || !holdUntil ||
           std::strcmp(holdUntil, "indefinite") != 0;
}

class THandOver : public QueueHandOver::TTransfer
{
public:
    explicit THandOver(QueueHandOver::TJob job)
        : FJob(std::move(job)), FKey(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
    { }
    ~THandOver() override { Disconnect(); }
    THandOver(const THandOver &) = delete;
    THandOver &operator=(const THandOver &) = delete;

    TState State() const override
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FState;
    }

    QString Reason() const override
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FReason;
    }

    bool MayStillPrint() const override
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FMayStillPrint;
    }

    int Percent() const override
    {
        const qint64 size = FSize;
        return size > 0 ? static_cast<int>(FSent * 100 / size) : 0;
    }

    TState Cancel() override
    {
        TState state;
        bool ended;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            ended = EndLocked(TState::Cancelled, QString());
            state = FState;
        }
        if (ended)
            RunOnEnd();
        return state;
    }

    void SetOnEnd(std::function<void()> onEnd) override
    {
        std::unique_lock<std::mutex> lock(FMutex);
        std::swap(FOnEnd, onEnd);
        // A handler that sets another one itself cannot wait for its own end.
        const std::thread::id self = std::this_thread::get_id();
        FOnEndDone.wait(lock, [&] { return FOnEndRunner == std::thread::id() || FOnEndRunner == self; });
        lock.unlock();
        // The handler replaced goes outside the lock: what it holds may end
        // a hand-over.
        onEnd = nullptr;
    }

    // Runs the whole hand-over, clean-up included, on the calling thread.
    void Run()
    {
        HandOver();
        Disconnect();
    }

    // Ends every wait at once; the hand-over then returns from Run.
    void Stop()
    {
        bool ended;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FStopped = true;
            ended = EndLocked(TState::Cancelled, QString());
        }
        FWake.notify_all();
        if (ended)
            RunOnEnd();
    }

private:
    static int OnWait(http_t *, void *handOver) { return static_cast<THandOver *>(handOver)->KeepWaiting(); }

    // Gives the outcome unless one was given; true when this call gave it.
    bool End(TState state, const QString &reason)
    {
        bool ended;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            ended = EndLocked(state, reason);
        }
        if (ended)
            RunOnEnd();
        return ended;
    }

    // The caller runs the end handler, outside the lock, when this is true.
    bool EndLocked(TState state, const QString &reason)
    {
        if (FState != TState::Sending)
            return false;
        FState = state;
        FReason = reason;
        FMayStillPrint = FReleaseAsked && (state == TState::Cancelled || state == TState::NoAnswer);
        FCleanUpEnd = TClock::now() + kCleanUpLimit;
        FWake.notify_all();
        return true;
    }

    // Once, on the thread that gave the outcome.
    void RunOnEnd()
    {
        std::function<void()> onEnd;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            if (!FOnEnd)
                return;
            onEnd = FOnEnd;
            FOnEndRunner = std::this_thread::get_id();
        }
        onEnd();
        onEnd = nullptr;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FOnEndRunner = std::thread::id();
        }
        FOnEndDone.notify_all();
    }

    bool Ended() const { return State() != TState::Sending; }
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
    bool KeepWaiting()
    {
        bool ended = false;
        bool keep;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            if (FStopped)
                return false;
            const TClock::time_point now = TClock::now();
            if (FState == TState::Sending && now - FLastProgress >= FJob.AnswerLimit)
                ended = EndLocked(TState::NoAnswer, QString());
            keep = FState == TState::Sending || (GoesOnAfterEnd() && now < FCleanUpEnd);
        }
        if (ended)
            RunOnEnd();
        return keep;
    }

    // Waits before the next try; false when stopped, or when the user was
    // given an outcome and the phase has nothing left to do on the server.
    bool PauseBeforeRetry()
    {
        std::unique_lock<std::mutex> lock(FMutex);
        const std::chrono::milliseconds pause =
                FPhase == TPhase::CleaningUp ? kCleanUpPause : kReconnectPause;
        const auto over = [this] {
            return FStopped || (FState != TState::Sending && !GoesOnAfterEnd());
        };
        return !FWake.wait_for(lock, pause, over);
    }

    // Whether the release may go to the server: not once the user has an
    // outcome. Checked and marked at once, so that a Cancel either comes
    // first or knows that the job may print.
    bool MayRelease()
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        if (FState != TState::Sending)
            return false;
        FReleaseAsked = true;
        return true;
    }

    void HandOver();
    bool Repeat(const std::function<TStep()> &step);
    bool Connect();
    void Disconnect();
    TReply Ask(ipp_t *request, const char *resource);
    TReply Reply(ipp_t *response) const;
    int CreateJob();
    bool SendDocument(TSourceFile &file, int jobId);
    TReply Upload(TSourceFile &file, int jobId);
    bool ReleaseJob(int jobId);
    void CancelJob(int jobId);
    ipp_t *CreateJobRequest();
    ipp_t *FindJobRequest() const;
    int OurJob(ipp_t *jobs) const;
    ipp_t *JobRequest(ipp_op_t operation, int jobId) const;
    ipp_t *JobAttributesRequest(int jobId, std::initializer_list<const char *> names) const;
    QByteArray PrinterUri() const;
    QByteArray Resource() const { return "/printers/" + FJob.Queue; }

    const QueueHandOver::TJob FJob;
    const QByteArray FKey; // the value of kKeyAttribute on this hand-over's job
    QByteArray FHoldUntil; // the hold the user asked for, if any
    http_t *FHttp = nullptr;
    TPhase FPhase = TPhase::Connecting; // of the hand-over's thread only
    TClock::time_point FLastProgress = TClock::now(); // of the hand-over's thread only
    std::atomic<qint64> FSize{0};
    std::atomic<qint64> FSent{0};

    mutable std::mutex FMutex;
    std::condition_variable FWake;
    TState FState = TState::Sending;
    QString FReason;
    bool FReleaseAsked = false; // the release (or the user's own hold) may have gone to the server
    bool FMayStillPrint = false;
    TClock::time_point FCleanUpEnd;
    bool FStopped = false;
    std::function<void()> FOnEnd;
    std::thread::id FOnEndRunner; // of the handler running now, if any
    std::condition_variable FOnEndDone;
};

void THandOver::HandOver()
{
    cupsSetPasswordCB2(&NoPassword, nullptr);
    TSourceFile file(FJob.File);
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

TReply THandOver::Ask(ipp_t *request, const char *resource)
{
    return Reply(cupsDoRequest(FHttp, request, resource));
}

// Only what the server answered refuses. libcups reports a connection that
// failed or ended before the answer (HTTP_STATUS_ERROR) with the system's
// error, whose errno is often 0 by then ("Success"): that is no answer yet,
// and neither is a server too busy to take the request.
TReply THandOver::Reply(ipp_t *response) const
{
    TReply reply;
    reply.Response.reset(response);
    if (response) {
        const ipp_status_t status = ippGetStatusCode(response);
        if (status < IPP_STATUS_REDIRECTION_OTHER_SITE) {
            reply.Answer = TAnswer::Granted;
        } else {
            ipp_attribute_t *message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
            const char *text = message ? ippGetString(message, 0, nullptr) : nullptr;
            reply.Answer = TAnswer::Refused;
            reply.Reason = QString::fromUtf8(text && *text ? text : ippErrorString(status));
        }
        return reply;
    }
    const http_status_t status = httpGetStatus(FHttp);
    if (status >= HTTP_STATUS_BAD_REQUEST && status != HTTP_STATUS_SERVICE_UNAVAILABLE) {
        reply.Answer = TAnswer::Refused;
        reply.Reason = QString::fromUtf8(httpStatus(status));
    }
    return reply;
}

QByteArray THandOver::PrinterUri() const
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", FJob.Queue.constData());
    return QByteArray(uri);
}

ipp_t *THandOver::JobRequest(ipp_op_t operation, int jobId) const
{
    ipp_t *request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri().constData());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

ipp_t *THandOver::JobAttributesRequest(int jobId, std::initializer_list<const char *> names) const
{
    ipp_t *request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, jobId);
    const std::vector<const char *> values(names);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(values.size()), nullptr, values.data());
    return request;
}

ipp_t *THandOver::CreateJobRequest()
{
    TCupsOptions options;
    for (const auto &option : FJob.Options)
        options.Set(option.first.constData(), option.second.constData());
    // The job waits on the server until it is complete; a hold that the
    // user chose is put back when the job is let go.
    if (const char *holdUntil = options.Get("job-hold-until"))
        FHoldUntil = holdUntil;
    options.Set("job-hold-until", "indefinite");

    ipp_t *request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, FJob.Title.constData());
    cupsEncodeOptions2(request, options.Count(), options.Options(), IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, options.Count(), options.Options(), IPP_TAG_JOB);
    ippAddString(request, IPP_TAG_JOB, IPP_TAG_NAME, kKeyAttribute, nullptr, FKey.constData());
    cupsEncodeOptions2(request, options.Count(), options.Options(), IPP_TAG_SUBSCRIPTION);
    return request;
}

// The user's jobs on the queue that have not finished, with their number
// and key.
ipp_t *THandOver::FindJobRequest() const
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    const char *const names[] = {"job-id", kKeyAttribute};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, names);
    return request;
}

// The number of the job in the list that carries this hand-over's key, 0
// when none does. Each job's attributes are a group of their own.
int THandOver::OurJob(ipp_t *jobs) const
{
    int id = 0;
    bool ours = false;
    for (ipp_attribute_t *attribute = ippFirstAttribute(jobs);; attribute = ippNextAttribute(jobs)) {
        const char *name = attribute ? ippGetName(attribute) : nullptr;
        if (!name) {
            if (ours && id != 0)
                return id;
            if (!attribute)
                return 0;
            id = 0;
            ours = false;
        } else if (ippGetGroupTag(attribute) != IPP_TAG_JOB) {
            continue;
        } else if (std::strcmp(name, "job-id") == 0) {
            id = ippGetInteger(attribute, 0);
        } else if (std::strcmp(name, kKeyAttribute) == 0) {
            const char *key = ippGetString(attribute, 0, nullptr);
            ours = key && FKey == key;
        }
    }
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
            const TReply found = Ask(FindJobRequest(), "/");
            if (found.Answer == TAnswer::None)
                return TStep::Again;
            Progressed();
            jobId = found.Answer == TAnswer::Granted ? OurJob(found.Response.get()) : 0;
            if (jobId != 0)
                return TStep::Done;
            FPhase = TPhase::Connecting;
        }
        if (Ended())
            return TStep::Failed;
        FPhase = TPhase::Creating;
        const TReply reply = Ask(CreateJobRequest(), Resource().constData());
        if (reply.Answer == TAnswer::Refused) {
            End(TState::Refused, reply.Reason);
            return TStep::Failed;
        }
        if (reply.Answer == TAnswer::Granted)
            jobId = IntegerOf(reply.Response.get(), "job-id", IPP_TAG_INTEGER, 0);
        // An answer without the job's number says no more than none.
        if (jobId == 0)
            return TStep::Again;
        Progressed();
        return TStep::Done;
    });
    return created ? jobId : 0;
}

bool THandOver::SendDocument(TSourceFile &file, int jobId)
{
    FPhase = TPhase::Uploading;
    bool tried = false;
    return Repeat([&] {
        if (Ended())
            return TStep::Failed;
        if (tried) {
            // The last try got no answer after the server may have had the
            // whole file: the job has it then, and it is not sent twice.
            const TReply job = Ask(JobAttributesRequest(jobId, {"number-of-documents"}), "/");
            if (job.Answer == TAnswer::None)
                return TStep::Again;
            Progressed();
            if (job.Answer == TAnswer::Granted &&
                IntegerOf(job.Response.get(), "number-of-documents", IPP_TAG_INTEGER, 0) > 0)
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

TReply THandOver::Upload(TSourceFile &file, int jobId)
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
        return Reply(cupsGetResponse(FHttp, Resource().constData()));
    return Reply(nullptr);
}

bool THandOver::ReleaseJob(int jobId)
{
    FPhase = TPhase::Uploading;
    bool asked = false;
    return Repeat([&] {
        if (asked) {
            // The last release got no answer: the job's state tells whether
            // the server took it.
            const TReply job = Ask(JobAttributesRequest(jobId, {"job-state", "job-hold-until"}), "/");
            if (job.Answer == TAnswer::None)
                return TStep::Again;
            Progressed();
            if (job.Answer == TAnswer::Refused) {
                End(TState::Refused, job.Reason);
                return TStep::Failed;
            }
            if (Released(job.Response.get()))
                return TStep::Done;
        }
        // Still held: a job given up meanwhile is not let go now.
        FPhase = TPhase::Releasing;
        if (!MayRelease())
            return TStep::Failed;
        ipp_t *request = nullptr;
        if (FHoldUntil.isEmpty() || FHoldUntil == "no-hold") {
            request = JobRequest(IPP_OP_RELEASE_JOB, jobId);
        } else {
            request = JobRequest(IPP_OP_SET_JOB_ATTRIBUTES, jobId);
            cupsEncodeOption(request, IPP_TAG_JOB, "job-hold-until", FHoldUntil.constData());
        }
        asked = true;
        const TReply reply = Ask(request, "/jobs/");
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
        const TReply reply = Ask(JobRequest(IPP_OP_CANCEL_JOB, jobId), "/jobs/");
        return reply.Answer == TAnswer::None ? TStep::Again : TStep::Done;
    });
}

// Every hand-over's thread, so that none outlives the program.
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
