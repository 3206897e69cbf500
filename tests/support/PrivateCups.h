#pragma once

#include "EventLoop.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <signal.h>

// A CUPS scheduler of the test's own: cupsd on a socket in a temporary
// folder, with one print queue, the scheduler's default, that writes each
// job into a file, as the generic PDF printer driver makes it (a PDF file
// behind a PJL header); AddQueue adds more such queues. The
// program is pointed at it through CUPS_SERVER; libcups and Qt read that when
// they first ask for printers, so make this before anything makes a QPrinter.
// Temporary files of the program go to a folder of its own (TMPDIR), so that
// a test sees what a job leaves behind. A missing cupsd fails the test: CI
// installs it (scripts/install-deps.sh).
class TPrivateCups
{
public:
    struct TJob
    {
        int Id = 0;
        QString Title;
        ipp_jstate_t State = IPP_JSTATE_PENDING;
    };

    // What the queue wrote for the last job: the PJL header before the PDF
    // file, and the PDF file taken out of it.
    struct TOutput
    {
        QByteArray Header;
        QString PdfFile; // '' when the queue wrote nothing
    };

    static QString Queue() { return QStringLiteral("Quorvel"); }

    TPrivateCups()
    {
        FOldServer = qgetenv("CUPS_SERVER");
        FOldTmpDir = qgetenv("TMPDIR");
        FError = Start();
    }

    ~TPrivateCups()
    {
        if (FCupsd.state() != QProcess::NotRunning) {
            FCupsd.terminate();
            if (!FCupsd.waitForFinished(10000))
                FCupsd.kill();
            FCupsd.waitForFinished(10000);
        }
        Restore("CUPS_SERVER", FOldServer);
        Restore("TMPDIR", FOldTmpDir);
        cupsSetServer(nullptr);
    }

    TPrivateCups(const TPrivateCups &) = delete;
    TPrivateCups &operator=(const TPrivateCups &) = delete;

    // Why the scheduler or its queue could not be made; '' when they run.
    const QString &Error() const { return FError; }

    // Another queue like the first; why it could not be added, or ''.
    QString AddQueue(const QString &queue) const { return AddPdfQueue(queue); }

    // Stops the scheduler as a hung server is stopped (SIGSTOP), and lets it
    // go on again (SIGCONT).
    void Pause() const { ::kill(static_cast<pid_t>(FCupsd.processId()), SIGSTOP); }
    void Resume() const { ::kill(static_cast<pid_t>(FCupsd.processId()), SIGCONT); }

    // The scheduler's own socket; CUPS_SERVER names it unless something
    // stands in between (TCupsRelay).
    QString Socket() const { return FDir.filePath(QStringLiteral("cups.sock")); }

    // Every job the queue has had, finished or not, as the scheduler itself
    // tells.
    QList<TJob> Jobs(const QString &queue = Queue()) const
    {
        QList<TJob> result;
        http_t *http = httpConnect2(QFile::encodeName(Socket()).constData(), 0, nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr);
        if (!http)
            return result;
        cups_job_t *jobs = nullptr;
        const int count = cupsGetJobs2(http, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < count; ++i)
            result.append({jobs[i].id, QString::fromUtf8(jobs[i].title), jobs[i].state});
        cupsFreeJobs(count, jobs);
        httpClose(http);
        return result;
    }

    // Waits until the queue has had that many jobs and finished them all.
    bool WaitForFinishedJobs(int count, const QString &queue = Queue()) const
    {
        return WaitFor(
                [&] {
                    const QList<TJob> jobs = Jobs(queue);
                    if (jobs.size() < count)
                        return false;
                    for (const TJob &job : jobs) {
                        if (job.State < IPP_JSTATE_CANCELED)
                            return false;
                    }
                    return true;
                },
                60000);
    }

    QString OutputFile(const QString &queue = Queue()) const
    {
        return FDir.filePath(QStringLiteral("out/%1.out").arg(queue));
    }

    TOutput Output(const QString &queue = Queue()) const
    {
        TOutput output;
        QFile file(OutputFile(queue));
        if (!file.open(QIODevice::ReadOnly))
            return output;
        const QByteArray content = file.readAll();
        const qsizetype start = content.indexOf("%PDF-");
        const qsizetype end = content.lastIndexOf("%%EOF");
        if (start < 0 || end < start)
            return output;
        output.Header = content.left(start);
        output.PdfFile = FDir.filePath(queue + QStringLiteral(".pdf"));
        QFile pdf(output.PdfFile);
        if (!pdf.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            pdf.write(content.mid(start, end - start + 5) + '\n') < 0)
            output.PdfFile.clear();
        return output;
    }

    // The requests the scheduler has answered so far, in their order, as its
    // access log tells them: the IPP operation ("CUPS-Get-Printers"), or the
    // method and the file for a file ("GET /printers/Quorvel.ppd").
    QStringList Requests() const
    {
        // The scheduler logs a request a moment after it has answered it: a
        // request of the test's own, which it logs after them, shows that it
        // has logged every request answered before.
        static const QString marker = QString::fromUtf8(ippOpString(kMarker));
        ++FMarkers;
        http_t *http = httpConnect2(QFile::encodeName(Socket()).constData(), 0, nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr);
        if (http) {
            ippDelete(cupsDoRequest(http, ippNewRequest(kMarker), "/"));
            httpClose(http);
        }
        QStringList requests;
        WaitFor(
                [&] {
                    requests = LoggedRequests();
                    return requests.count(marker) >= FMarkers;
                },
                10000);
        requests.removeAll(marker);
        return requests;
    }

    // The program's temporary files.
    QStringList ProgramTemporaryFiles() const
    {
        return QDir(ProgramTmpDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Runs a CUPS client program (cupsreject, lpadmin, ...) on this
    // scheduler; its error output, '' when it succeeded.
    QString Run(const QString &program, const QStringList &arguments) const
    {
        const QString path = Program(program);
        if (path.isEmpty())
            return program + QStringLiteral(" is missing: run scripts/install-deps.sh");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), Socket());
        process.setProcessEnvironment(environment);
        process.start(path, arguments);
        if (!process.waitForFinished(60000))
            return program + QStringLiteral(" did not finish");
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAllStandardError());
        return QString();
    }

private:
    static QString Program(const QString &name)
    {
        return QStandardPaths::findExecutable(
                name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin")});
    }

    static void Restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QString ProgramTmpDir() const { return FDir.filePath(QStringLiteral("program-tmp")); }

    // A request the program never makes.
    static constexpr ipp_op_t kMarker = IPP_OP_CUPS_GET_CLASSES;

    QStringList LoggedRequests() const
    {
        QStringList requests;
        QFile file(FDir.filePath(QStringLiteral("log/access_log")));
        if (!file.open(QIODevice::ReadOnly))
            return requests;
        // host group user [date] "method resource version" status bytes operation status
        static const QRegularExpression line(
                QStringLiteral(R"(^\S+ \S+ \S+ \[[^\]]*\] "(\S+) (\S+) [^"]*" \S+ \S+ (\S+) \S+$)"));
        for (const QByteArray &text : file.readAll().split('\n')) {
            const QRegularExpressionMatch match = line.match(QString::fromUtf8(text));
            if (!match.hasMatch())
                continue;
            const QString operation = match.captured(3);
            requests.append(operation != u'-' ? operation : match.captured(1) + u' ' + match.captured(2));
        }
        return requests;
    }

    static bool Write(const QString &path, const QString &text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
    }

    QString Start()
    {
        if (!FDir.isValid())
            return QStringLiteral("no temporary folder");
        const QString cupsd = Program(QStringLiteral("cupsd"));
        if (cupsd.isEmpty())
            return QStringLiteral("cupsd is missing: run scripts/install-deps.sh");
        if (!QFileInfo::exists(Ppd()))
            return Ppd() + QStringLiteral(" is missing: run scripts/install-deps.sh");

        // Run as root, cupsd runs its filters as another user, who must reach
        // the folder, write the output and its temporary files.
        const QDir dir(FDir.path());
        for (const char *sub : {"spool", "tmp", "cache", "state", "log", "out", "program-tmp"})
            dir.mkpath(QLatin1String(sub));
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        const auto everyone = open | QFile::WriteGroup | QFile::WriteOther;
        QFile::setPermissions(FDir.path(), open);
        QFile::setPermissions(dir.filePath(QStringLiteral("out")), everyone);
        QFile::setPermissions(dir.filePath(QStringLiteral("tmp")), everyone);

        const QString socket = Socket();
        const QString policy = QStringLiteral("Order allow,deny\nAllow all\n");
        if (!Write(dir.filePath(QStringLiteral("cupsd.conf")),
                   QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                  "AccessLogLevel all\nDefaultAuthType None\n<Location />\n%2</Location>\n"
                                  "<Location /admin>\n%2</Location>\n"
                                  "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
                           .arg(socket, policy)) ||
            !Write(dir.filePath(QStringLiteral("cups-files.conf")),
                   QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                                  "StateDir %1/state\nAccessLog %1/log/access_log\n"
                                  "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                                  "FileDevice Yes\nPrintcap /dev/null\n")
                           .arg(FDir.path())))
            return QStringLiteral("the scheduler's settings could not be written");

        FCupsd.setProcessChannelMode(QProcess::MergedChannels);
        FCupsd.start(cupsd,
                     {QStringLiteral("-f"), QStringLiteral("-c"), dir.filePath(QStringLiteral("cupsd.conf")),
                      QStringLiteral("-s"), dir.filePath(QStringLiteral("cups-files.conf"))});
        if (!FCupsd.waitForStarted(10000))
            return QStringLiteral("cupsd did not start: ") + FCupsd.errorString();
        // The socket file is there before the scheduler takes connections.
        const bool listening =
                WaitFor([&] { return Answers(socket) || FCupsd.state() == QProcess::NotRunning; }, 30000);
        if (!listening || FCupsd.state() == QProcess::NotRunning)
            return QStringLiteral("cupsd did not answer: ") + QString::fromLocal8Bit(FCupsd.readAll());

        qputenv("CUPS_SERVER", QFile::encodeName(socket));
        // libcups keeps the server it asked first.
        cupsSetServer(nullptr);
        QString added = AddPdfQueue(Queue());
        if (added.isEmpty())
            added = Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), Queue()});
        if (!added.isEmpty())
            return added;
        qputenv("TMPDIR", QFile::encodeName(ProgramTmpDir()));
        return QString();
    }

    QString AddPdfQueue(const QString &queue) const
    {
        return Run(QStringLiteral("lpadmin"),
                   {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                    QStringLiteral("file://") + OutputFile(queue), QStringLiteral("-P"), Ppd()});
    }

    static QString Ppd() { return QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"); }

    // True when a scheduler on that socket answers a request, whatever it
    // answers.
    static bool Answers(const QString &socket)
    {
        if (!QFileInfo::exists(socket))
            return false;
        http_t *http = httpConnect2(QFile::encodeName(socket).constData(), 0, nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_IF_REQUESTED, 1, 1000, nullptr);
        if (!http)
            return false;
        ipp_t *response = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/");
        const bool answered = response != nullptr;
        ippDelete(response);
        httpClose(http);
        return answered;
    }

    QTemporaryDir FDir;
    QProcess FCupsd;
    QByteArray FOldServer;
    QByteArray FOldTmpDir;
    QString FError;
    mutable int FMarkers = 0;
};
