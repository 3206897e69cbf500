#pragma once

#include "QueueHandOver.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <memory>

#include <cups/cups.h>

// The IPP requests of a hand-over to a print queue and what the server's
// answers say, with nothing of the hand-over's own state: each request is
// built from the queue's name, the job's key and number.
namespace QueueRequests {

struct TIppDelete
{
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
using TIpp = std::unique_ptr<ipp_t, TIppDelete>;

// How a request ended.
enum class TAnswer {
    Granted, // the server did what was asked
    Refused, // the server answered that it does not
    None // no answer came: the server may or may not have done it
};

struct TReply
{
    TAnswer Answer = TAnswer::None;
    QString Reason; // the server's words for a refusal
    TIpp Response; // null when no IPP answer came
};

// Makes libcups on the calling thread answer every password question with
// none: a background thread cannot ask the user, and libcups would ask on
// the terminal and wait there.
void RefusePasswordQuestions();

// Sends the request over the connection and reads the answer.
TReply Ask(http_t *http, TIpp request, const char *resource);
// What the response that came over the connection says, if any came.
TReply Reply(http_t *http, TIpp response);

// Where a job's requests and its document go on the server.
QByteArray Resource(const QByteArray &queue);

// A new value of the job's key attribute, for one hand-over.
QByteArray NewKey();
// The hold the user chose among the job's options; '' for none.
QByteArray UserHold(const QueueHandOver::TJob &job);

TIpp CreateJobRequest(const QueueHandOver::TJob &job, const QByteArray &key);
TIpp FindJobRequest(const QByteArray &queue);
TIpp JobRequest(ipp_op_t operation, const QByteArray &queue, int jobId);
TIpp JobAttributesRequest(const QByteArray &queue, int jobId, std::initializer_list<const char *> names);
// Lets the held job go, with the hold the user chose (UserHold) if any.
TIpp ReleaseRequest(const QByteArray &queue, int jobId, const QByteArray &userHold);

// The number of the job in a Get-Jobs answer that carries the key; 0 when
// none does.
int OurJob(ipp_t *jobs, const QByteArray &key);
int IntegerOf(ipp_t *response, const char *name, ipp_tag_t tag, int none);
bool Released(ipp_t *job);

} // namespace QueueRequests
