// The export of 100,000 readings (a million cells) beside a bare C program
// that writes the same cells in the same formats with libxlsxwriter alone
// (bench_BareExport, from BareExport.c, run as a program of its own), in the
// same run: rounds alternate between the two and the figures are the medians
// and the ratio of ours to the bare one.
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

// The texts of the cells the export writes, header first, in UTF-8.
std::vector<QByteArray> CellTexts(TReadingTable &table)
{
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<std::size_t>(table.RecordCount() + 1) * ReadingFields::Count);
    for (int field = 0; field < ReadingFields::Count; ++field)
        texts.push_back(table.Field(field).DisplayLabel.toUtf8());
    for (table.First(); !table.Eof(); table.Next()) {
        for (int field = 0; field < ReadingFields::Count; ++field)
            texts.push_back(uExportXlsUtils::FieldText(table.FieldValue(field), table.Field(field).DataType)
                                    .toUtf8());
    }
    return texts;
}

// Processor time of the whole process, all threads, in milliseconds.
double ProcessorTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;

    TReadingTable table;
    Fill(table, rows);
    QTemporaryDir dir;
    const QString cells = dir.filePath(QStringLiteral("cells"));
    {
        QFile file(cells);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (const QByteArray &text : CellTexts(table))
            file.write(text.constData(), text.size() + 1);
    }
    const QString bare = dir.filePath(QStringLiteral("bare.xlsx"));
    const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));

    std::vector<double> bareTimes;
    std::vector<double> ourTimes;
    std::vector<double> bareProcessor;
    std::vector<double> ourProcessor;
    auto runBare = [&] {
        QProcess program;
        program.start(QStringLiteral(QUORVEL_BARE_EXPORT),
                      {cells, bare, QString::number(rows + 1), QString::number(ReadingFields::Count),
                       QDir::tempPath()});
        if (!program.waitForFinished(-1) || program.exitStatus() != QProcess::NormalExit ||
            program.exitCode() != 0)
            return false;
        const QList<QByteArray> figures = program.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 2)
            return false;
        bareTimes.push_back(figures[0].toDouble());
        bareProcessor.push_back(figures[1].toDouble());
        return true;
    };
    auto runOurs = [&] {
        QElapsedTimer clock;
        const double processor = ProcessorTime();
        clock.start();
        table.First();
        const bool written = uExportXlsUtils::ExportDataSetToXls(&table, ours, QString());
        ourTimes.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        ourProcessor.push_back(ProcessorTime() - processor);
        return written;
    };
    std::printf("export of %d rows x %d columns, %d rounds (LC_NUMERIC %s)\n", rows, ReadingFields::Count,
                rounds, std::setlocale(LC_NUMERIC, nullptr));
    for (int round = 0; round < rounds; ++round) {
        // Each goes first in every other round.
        const bool written = round % 2 ? runOurs() && runBare() : runBare() && runOurs();
        if (!written) {
            std::printf("round %d: a workbook was not written\n", round + 1);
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
