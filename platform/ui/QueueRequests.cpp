#include "QueueRequests.h"

#include <QUuid>

#include <cstring>
#include <vector>

namespace {

// A job attribute of our own whose value is new for every hand-over: after
// a Create-Job whose answer was lost it finds the job that the server may
// have made, and no other, not even one of the same user and title from
// another instance of the program. CUPS keeps job attributes it does not
// know and hands them to the filters, which ignore them.
constexpr const char *kKeyAttribute = "quorvel-hand-over-key";

// A job's CUPS options, freed with it.
class TCupsOptions
{
public:
    explicit TCupsOptions(const QueueHandOver::TJob &job)
    {
        for (const auto &option : job.Options)
            Set(option.first.constData(), option.second.constData());
    }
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

QByteArray PrinterUri(const QByteArray &queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    return QByteArray(uri);
}

} // namespace

namespace QueueRequests {

void RefusePasswordQuestions()
{
    cupsSetPasswordCB2([](const char *, http_t *, const char *, const char *,
                          void *) -> const char * { return nullptr; },
                       nullptr);
}

TReply Ask(http_t *http, TIpp request, const char *resource)
{
    return Reply(http, TIpp(cupsDoRequest(http, request.release(), resource)));
}

// Only what the server answered refuses. libcups reports a connection that
// failed or ended before the answer (HTTP_STATUS_ERROR) with the system's
// error, whose errno is often 0 by then ("Success"): that is no answer yet,
// and neither is a server too busy to take the request.
TReply Reply(http_t *http, TIpp response)
{
    TReply reply;
    reply.Response = std::move(response);
    if (reply.Response) {
        const ipp_status_t status = ippGetStatusCode(reply.Response.get());
        if (status < IPP_STATUS_REDIRECTION_OTHER_SITE) {
            reply.Answer = TAnswer::Granted;
        } else {
            ipp_attribute_t *message = ippFindAttribute(reply.Response.get(), "status-message", IPP_TAG_TEXT);
            const char *text = message ? ippGetString(message, 0, nullptr) : nullptr;
            reply.Answer = TAnswer::Refused;
            reply.Reason = QString::fromUtf8(text && *text ? text : ippErrorString(status));
        }
        return reply;
    }
    const http_status_t status = httpGetStatus(http);
    if (status >= HTTP_STATUS_BAD_REQUEST && status != HTTP_STATUS_SERVICE_UNAVAILABLE) {
        reply.Answer = TAnswer::Refused;
        reply.Reason = QString::fromUtf8(httpStatus(status));
    }
    return reply;
}

QByteArray Resource(const QByteArray &queue)
{
    return "/printers/" + queue;
}

QByteArray NewKey()
{
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

QByteArray UserHold(const QueueHandOver::TJob &job)
{
    const TCupsOptions options(job);
    const char *holdUntil = options.Get("job-hold-until");
    return holdUntil ? QByteArray(holdUntil) : QByteArray();
}

TIpp CreateJobRequest(const QueueHandOver::TJob &job, const QByteArray &key)
{
    TCupsOptions options(job);
    // The job waits on the server until it is complete; a hold that the
    // user chose is put back when the job is let go.
    options.Set("job-hold-until", "indefinite");

    TIpp request(ippNewRequest(IPP_OP_CREATE_JOB));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(job.Queue).constData());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, job.Title.constData());
    cupsEncodeOptions2(request.get(), options.Count(), options.Options(), IPP_TAG_OPERATION);
    cupsEncodeOptions2(request.get(), options.Count(), options.Options(), IPP_TAG_JOB);
    ippAddString(request.get(), IPP_TAG_JOB, IPP_TAG_NAME, kKeyAttribute, nullptr, key.constData());
    cupsEncodeOptions2(request.get(), options.Count(), options.Options(), IPP_TAG_SUBSCRIPTION);
    return request;
}

// The user's jobs on the queue that have not finished, with their number
// and key.
TIpp FindJobRequest(const QByteArray &queue)
{
    TIpp request(ippNewRequest(IPP_OP_GET_JOBS));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue).constData());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddBoolean(request.get(), IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    const char *const names[] = {"job-id", kKeyAttribute};
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                  names);
    return request;
}

TIpp JobRequest(ipp_op_t operation, const QByteArray &queue, int jobId)
{
    TIpp request(ippNewRequest(operation));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue).constData());
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

TIpp JobAttributesRequest(const QByteArray &queue, int jobId, std::initializer_list<const char *> names)
{
    TIpp request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, queue, jobId);
    const std::vector<const char *> values(names);
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(values.size()), nullptr, values.data());
    return request;
}

TIpp ReleaseRequest(const QByteArray &queue, int jobId, const QByteArray &userHold)
{
    if (userHold.isEmpty() || userHold == "no-hold")
        return JobRequest(IPP_OP_RELEASE_JOB, queue, jobId);
    TIpp request = JobRequest(IPP_OP_SET_JOB_ATTRIBUTES, queue, jobId);
    cupsEncodeOption(request.get(), IPP_TAG_JOB, "job-hold-until", userHold.constData());
    return request;
}

// Each job's attributes are a group of their own.
int OurJob(ipp_t *jobs, const QByteArray &key)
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
            const char *jobKey = ippGetString(attribute, 0, nullptr);
            ours = jobKey && key == jobKey;
        }
    }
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

} // namespace QueueRequests
