#include "QueueHandOver.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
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

// What the hand-over is waiting for; it decides how a wait goes on once the
// user has been given an outcome (cancelled, or no answer).
enum class TPhase {
    Connecting, // nothing is on the server yet: stop
    Creating, // the job may be made: wait for its number, to cancel it
    Uploading, // the job is known: stop sending, then cancel it
    Releasing, // the release may be taken: wait for the answer, then cancel
    CleaningUp // cancelling the job: go on until the clean-up limit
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

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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

class THandOver : public QueueHandOver::TTransfer
{
public:
    explicit THandOver(QueueHandOver::TJob job) : FJob(std::move(job)) { }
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

    int Percent() const override
    {
        const qint64 size = FSize;
        return size > 0 ? static_cast<int>(FSent * 100 / size) : 0;
    }

    TState Cancel() override
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        EndLocked(TState::Cancelled, QString());
        return FState;
    }

    void SetOnEnd(std::function<void()> onEnd) override
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FOnEnd = std::move(onEnd);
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
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FStopped = true;
            EndLocked(TState::Cancelled, QString());
        }
        FWake.notify_all();
    }

    bool Finished() const { return FFinished; }
    void SetFinished() { FFinished = true; }

private:
    static int OnWait(http_t *, void *handOver) { return static_cast<THandOver *>(handOver)->KeepWaiting(); }

    void End(TState state, const QString &reason)
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        EndLocked(state, reason);
    }

    void EndLocked(TState state, const QString &reason)
    {
        if (FState != TState::Sending)
            return;
        FState = state;
        FReason = reason;
        FCleanUpEnd = TClock::now() + kCleanUpLimit;
        FWake.notify_all();
        if (FOnEnd)
            FOnEnd();
    }

    bool Ended() const { return State() != TState::Sending; }
    void Progressed() { FLastProgress = TClock::now(); }

    // Whether a wait for the server goes on: until the user has an outcome,
    // as long as the server makes progress within the answer limit; then as
    // the phase needs.
    bool KeepWaiting()
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        if (FStopped)
            return false;
        const TClock::time_point now = TClock::now();
        if (FState == TState::Sending && now - FLastProgress >= FJob.AnswerLimit)
            EndLocked(TState::NoAnswer, QString());
        if (FState == TState::Sending)
            return true;
        switch (FPhase) {
        case TPhase::Connecting:
        case TPhase::Uploading:
            return false;
        case TPhase::Creating:
        case TPhase::Releasing:
        case TPhase::CleaningUp:
            break;
        }
        return now < FCleanUpEnd;
    }

    // Waits before the next try of the clean-up; false when stopped.
    bool PauseCleanUp()
    {
        std::unique_lock<std::mutex> lock(FMutex);
        return !FWake.wait_for(lock, kCleanUpPause, [this] { return FStopped; });
    }

    // Waits before the next try to connect; false when stopped, or when the
    // user was given an outcome before the job was on the server.
    bool PauseBeforeReconnect()
    {
        std::unique_lock<std::mutex> lock(FMutex);
        const auto given = [this] {
            return FStopped || (FState != TState::Sending && FPhase == TPhase::Connecting);
        };
        return !FWake.wait_for(lock, kReconnectPause, given);
    }

    void HandOver();
    bool Connect(TPhase phase);
    void Disconnect();
    int CreateJob();
    bool SendDocument(TSourceFile &file, int jobId);
    bool ReleaseJob(int jobId);
    void CancelJob(int jobId);
    void AddJob(ipp_t *request, int jobId) const;
    QByteArray PrinterUri() const;
    QByteArray Resource() const { return "/printers/" + FJob.Queue; }
    // Why the last request failed, as CUPS or the system tells it.
    QString LastError() const;
    bool LastRequestFailed() const { return cupsLastError() >= IPP_STATUS_REDIRECTION_OTHER_SITE; }

    const QueueHandOver::TJob FJob;
    QByteArray FHoldUntil; // the hold the user asked for, if any
    http_t *FHttp = nullptr;
    TPhase FPhase = TPhase::Connecting; // of the hand-over's thread only
    TClock::time_point FLastProgress = TClock::now(); // of the hand-over's thread only
    std::atomic<qint64> FSize{0};
    std::atomic<qint64> FSent{0};
    std::atomic<bool> FFinished{false};

    mutable std::mutex FMutex;
    std::condition_variable FWake;
    TState FState = TState::Sending;
    QString FReason;
    TClock::time_point FCleanUpEnd;
    bool FStopped = false;
    std::function<void()> FOnEnd;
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
    if (!Ended() && SendDocument(file, jobId) && !Ended() && ReleaseJob(jobId)) {
        End(TState::Sent, QString());
        // Cancel came while the release was on its way.
        if (State() == TState::Sent)
            return;
    }
    End(TState::Refused, LastError());
    CancelJob(jobId);
}

bool THandOver::Connect(TPhase phase)
{
    Disconnect();
    FPhase = phase;
    FHttp = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0, nullptr);
    if (!FHttp)
        return false;
    httpSetTimeout(FHttp, kWaitSliceSeconds, &THandOver::OnWait, this);
    while (httpReconnect2(FHttp, kConnectSliceMs, nullptr) != 0) {
        // A server that is not there refuses at once: the next try waits a
        // moment rather than spinning.
        if (!KeepWaiting() || !PauseBeforeReconnect())
            return false;
    }
    Progressed();
    return true;
}

void THandOver::Disconnect()
{
    if (FHttp)
        httpClose(FHttp);
    FHttp = nullptr;
}

QString THandOver::LastError() const
{
    if (FHttp && httpError(FHttp) != 0 && !LastRequestFailed())
        return SystemError(httpError(FHttp));
    return QString::fromUtf8(cupsLastErrorString());
}

QByteArray THandOver::PrinterUri() const
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", FJob.Queue.constData());
    return QByteArray(uri);
}

void THandOver::AddJob(ipp_t *request, int jobId) const
{
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri().constData());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
}

// The job's number, or 0 when there is none to go on with (the outcome is
// then given).
int THandOver::CreateJob()
{
    if (!Connect(TPhase::Connecting)) {
        End(TState::Refused, LastError());
        return 0;
    }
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
    cupsEncodeOptions2(request, options.Count(), options.Options(), IPP_TAG_SUBSCRIPTION);
    FPhase = TPhase::Creating;
    ipp_t *response = cupsDoRequest(FHttp, request, Resource().constData());
    ipp_attribute_t *id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
    const int jobId = id && !LastRequestFailed() ? ippGetInteger(id, 0) : 0;
    ippDelete(response);
    if (jobId == 0) {
        // A job that the server makes after all stays held.
        End(TState::Refused, LastError());
        return 0;
    }
    Progressed();
    return jobId;
}

bool THandOver::SendDocument(TSourceFile &file, int jobId)
{
    if (!Connect(TPhase::Uploading))
        return false;
    if (cupsStartDocument(FHttp, FJob.Queue.constData(), jobId, FJob.Title.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        return false;
    Progressed();
    QByteArray piece(kPieceSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.Read(piece.data(), piece.size());
        if (read < 0) {
            End(TState::Refused, file.Error());
            return false;
        }
        if (read == 0)
            break;
        if (cupsWriteRequestData(FHttp, piece.constData(), static_cast<size_t>(read)) != HTTP_STATUS_CONTINUE)
            return false;
        FSent += read;
        Progressed();
        if (Ended())
            return false;
    }
    if (cupsFinishDocument(FHttp, FJob.Queue.constData()) >= IPP_STATUS_REDIRECTION_OTHER_SITE)
        return false;
    Progressed();
    return true;
}

bool THandOver::ReleaseJob(int jobId)
{
    if (!Connect(TPhase::Uploading))
        return false;
    ipp_t *request = nullptr;
    if (FHoldUntil.isEmpty() || FHoldUntil == "no-hold") {
        request = ippNewRequest(IPP_OP_RELEASE_JOB);
        AddJob(request, jobId);
    } else {
        request = ippNewRequest(IPP_OP_SET_JOB_ATTRIBUTES);
        AddJob(request, jobId);
        cupsEncodeOption(request, IPP_TAG_JOB, "job-hold-until", FHoldUntil.constData());
    }
    FPhase = TPhase::Releasing;
    ippDelete(cupsDoRequest(FHttp, request, "/jobs/"));
    return !LastRequestFailed();
}

// Tries until the server has cancelled the job, or cannot, or the clean-up
// limit has passed: the job stays held meanwhile and never prints.
void THandOver::CancelJob(int jobId)
{
    for (;;) {
        if (Connect(TPhase::CleaningUp)) {
            ipp_t *request = ippNewRequest(IPP_OP_CANCEL_JOB);
            AddJob(request, jobId);
            ippDelete(cupsDoRequest(FHttp, request, "/jobs/"));
            // Only a server that did not answer is asked again.
            const ipp_status_t status = cupsLastError();
            if (status != IPP_STATUS_ERROR_INTERNAL && status != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
                break;
        }
        if (!KeepWaiting() || !PauseCleanUp())
            break;
    }
}

// Every hand-over's thread, so that none outlives the program.
class THandOvers
{
public:
    THandOvers() = default;
    ~THandOvers() { StopAll(); }
    THandOvers(const THandOvers &) = delete;
    THandOvers &operator=(const THandOvers &) = delete;

    void Start(const std::shared_ptr<THandOver> &handOver)
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        JoinFinished();
        if (!FPostRoutineAdded) {
            qAddPostRoutine(&QueueHandOver::StopAll);
            FPostRoutineAdded = true;
        }
        FThreads.push_back({std::thread([handOver] {
                                handOver->Run();
                                handOver->SetFinished();
                            }),
                            handOver});
    }

    void StopAll()
    {
        std::vector<TEntry> threads;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            threads.swap(FThreads);
        }
        for (TEntry &entry : threads)
            entry.HandOver->Stop();
        for (TEntry &entry : threads)
            entry.Thread.join();
    }

private:
    struct TEntry
    {
        std::thread Thread;
        std::shared_ptr<THandOver> HandOver;
    };

    void JoinFinished()
    {
        for (auto it = FThreads.begin(); it != FThreads.end();) {
            if (it->HandOver->Finished()) {
                it->Thread.join();
                it = FThreads.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex FMutex;
    std::vector<TEntry> FThreads;
    bool FPostRoutineAdded = false;
};

THandOvers &HandOvers()
{
    static THandOvers handOvers;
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
