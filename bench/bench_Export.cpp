// The export of 100,000 readings (a million cells) beside a bare C program
// that writes the same cells in the same formats with libxlsxwriter alone
// (bench_BareExport, from BareExport.c, run as a program of its own), in the
// same run: rounds alternate between the two and the figures are the medians
// and the ratio of ours to the bare one. Our export is timed in a process of
// its own too (this program again, with "--once"), started afresh for each
// round as the bare program is: timed in this process, it ran after this
// process had started and waited for the bare program, which measurably
// slowed it (930 ms alone, 1,050 to 1,590 ms right after starting even
// /bin/sleep), and on a heap that earlier rounds had used.
//
//   bench_Export [rounds] [rows]

#include "ReadingTable.h"
#include "uExportXlsUtils.h"

#include "../tests/platform/data/ZipReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Readings of one a second from midnight on, as the live window records them.
void Fill(TReadingTable &table, int rows)
{
    table.CreateDataSet();
    const QDateTime start(QDate(2024, 5, 1), QTime(0, 0));
    TReadingValues values;
    for (int i = 0; i < rows; ++i) {
        const QDateTime at = start.addSecs(i);
        const QString temperature = QString::number(20 + (i % 50) / 10.0, 'f', 1);
        const QString time = at.time().toString(QStringLiteral("hh:mm:ss"));
        const QString date = at.date().toString(QStringLiteral("yyyy-MM-dd"));
        values.RecNo = i + 1;
        values.MeaValue = (i % 2000) / 100.0 + 0.01;
        values.Texts = {u"m/s", u"VEL", u"m2", temperature, u"\u00B0C", time, date};
        table.Append(values);
    }
}

// Writes the texts of the cells the export writes, header first, in UTF-8,
// each ended by a NUL. Text by text, so that the million texts leave no
// trace in this process's heap: collected and freed at once they left it
// strewn with a million free blocks, among which the export, timed in this
// process, then made its own allocations, while the bare program starts on a
// fresh heap.
bool WriteCellTexts(TReadingTable &table, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    auto write = [&file](const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        file.write(utf8.constData(), utf8.size() + 1);
    };
    for (int field = 0; field < ReadingFields::Count; ++field)
        write(table.Field(field).DisplayLabel);
    for (table.First(); !table.Eof(); table.Next()) {
        for (int field = 0; field < ReadingFields::Count; ++field)
            write(uExportXlsUtils::FieldText(table.FieldValue(field), table.Field(field).DataType));
    }
    return file.error() == QFileDevice::NoError;
}

// Processor time of the whole process, all threads, in microseconds.
long long ProcessorTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One export of `rows` readings into `fileName`, in a process of its own as
// the bare program is: prints the microseconds of the clock and of processor
// time, from the start of the export to the file in place. Whole numbers, as
// the bare program prints them: a fraction would be written with this
// process's decimal comma under a German or French locale.
int ExportOnce(int rows, const QString &fileName)
{
    TReadingTable table;
    Fill(table, rows);
    QElapsedTimer clock;
    const long long processor = ProcessorTime();
    clock.start();
    table.First();
    if (!uExportXlsUtils::ExportDataSetToXls(&table, fileName, QString()))
        return 1;
    std::printf("%lld %lld\n", static_cast<long long>(clock.nsecsElapsed() / 1000),
                ProcessorTime() - processor);
    return 0;
}

// Runs a program that prints its microseconds of the clock and of processor
// time, and keeps them in milliseconds. '' when it did, otherwise why not: it
// failed, or its figures are missing, unreadable or zero, which no export
// takes.
QString Run(const QString &program, const QStringList &arguments, std::vector<double> &times,
            std::vector<double> &processor)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QStringLiteral("%1 failed (exit code %2): %3")
                .arg(QFileInfo(program).fileName())
                .arg(process.exitCode())
                .arg(QString::fromLocal8Bit(process.readAllStandardError().trimmed()));
    const QByteArray output = process.readAllStandardOutput().trimmed();
    const QList<QByteArray> figures = output.split(' ');
    bool clockRead = false;
    bool processorRead = false;
    const long long clock = figures.size() == 2 ? figures[0].toLongLong(&clockRead) : 0;
    const long long used = figures.size() == 2 ? figures[1].toLongLong(&processorRead) : 0;
    if (!clockRead || !processorRead || clock <= 0 || used <= 0)
        return QStringLiteral("%1 printed no figures that could be read (\"%2\")")
                .arg(QFileInfo(program).fileName(), QString::fromLocal8Bit(output));
    times.push_back(static_cast<double>(clock) / 1e3);
    processor.push_back(static_cast<double>(used) / 1e3);
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--once") == 0)
        return ExportOnce(std::max(1, std::atoi(argv[2])), QString::fromLocal8Bit(argv[3]));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;

    TReadingTable table;
    Fill(table, rows);
    QTemporaryDir dir;
    const QString cells = dir.filePath(QStringLiteral("cells"));
    if (!WriteCellTexts(table, cells)) {
        std::printf("could not write the cells' texts for the bare program\n");
        return 1;
    }
    const QString bare = dir.filePath(QStringLiteral("bare.xlsx"));
    const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));

    std::vector<double> bareTimes;
    std::vector<double> ourTimes;
    std::vector<double> bareProcessor;
    std::vector<double> ourProcessor;
    // Both are timed in a process of their own, started afresh for each
    // round, from the new workbook to the written file.
    auto runBare = [&] {
        return Run(QStringLiteral(QUORVEL_BARE_EXPORT),
                   {cells, bare, QString::number(rows + 1), QString::number(ReadingFields::Count),
                    QDir::tempPath()},
                   bareTimes, bareProcessor);
    };
    auto runOurs = [&] {
        return Run(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--once"), QString::number(rows), ours}, ourTimes, ourProcessor);
    };
    std::printf("export of %d rows x %d columns, %d rounds (LC_NUMERIC %s)\n", rows, ReadingFields::Count,
                rounds, std::setlocale(LC_NUMERIC, nullptr));
    for (int round = 0; round < rounds; ++round) {
        // Each goes first in every other round.
        QString failure = round % 2 ? runOurs() : runBare();
        if (failure.isEmpty())
            failure = round % 2 ? runBare() : runOurs();
        if (!failure.isEmpty()) {
            std::printf("round %d: could not measure: %s\n", round + 1, qPrintable(failure));
            return 1;
        }
        std::printf("round %d: bare %7.1f ms  ours %7.1f ms  ratio %.3f\n", round + 1, bareTimes.back(),
                    ourTimes.back(), ourTimes.back() / bareTimes.back());
    }

    const QMap<QString, QByteArray> bareParts = ReadZip(bare);
    const QMap<QString, QByteArray> ourParts = ReadZip(ours);
    bool same = !bareParts.isEmpty();
    for (const QString &part : {QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/styles.xml")})
        same = same && bareParts.value(part) == ourParts.value(part);
    std::printf("same sheet and styles: %s; sizes %lld and %lld bytes\n", same ? "yes" : "NO",
                static_cast<long long>(QFile(bare).size()), static_cast<long long>(QFile(ours).size()));
    std::printf("median: bare %.1f ms  ours %.1f ms  ratio %.3f\n", Median(bareTimes), Median(ourTimes),
                Median(ourTimes) / Median(bareTimes));
    std::printf("processor time (all threads), median: bare %.1f ms  ours %.1f ms\n", Median(bareProcessor),
                Median(ourProcessor));
    std::printf("best:   bare %.1f ms  ours %.1f ms  ratio %.3f\n",
                *std::min_element(bareTimes.begin(), bareTimes.end()),
                *std::min_element(ourTimes.begin(), ourTimes.end()),
                *std::min_element(ourTimes.begin(), ourTimes.end()) /
                        *std::min_element(bareTimes.begin(), bareTimes.end()));
    return same ? 0 : 1;
}
