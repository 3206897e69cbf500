// The data view with a million readings: reading and writing an "ane" file,
// the memory a row of the reading table takes, how often pending events run
// while a file is read, scrolling the grid, exporting 100,000 rows and
// opening the print preview of an hour of readings.

#include "DataGrid.h"
#include "GridPrinter.h"
#include "QtBenchmarkMain.h"
#include "ReadingTable.h"
#include "Workbook.h"
#include "uExportXlsUtils.h"
#include "ufrmDataView.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

QTemporaryDir &Dir()
{
    static QTemporaryDir dir;
    return dir;
}

// Readings of one a second from midnight on, as the live window records them.
QByteArray Readings(int count)
{
    QByteArray text;
    text.reserve(static_cast<qsizetype>(count) * 46);
    const QDateTime start(QDate(2024, 5, 1), QTime(0, 0));
    for (int i = 0; i < count; ++i) {
        const QDateTime at = start.addSecs(i);
        text += at.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + ',' +
                at.time().toString(QStringLiteral("hh:mm:ss")).toLatin1() + ',' +
                QByteArray::number((i % 2000) / 100.0 + 0.01, 'g', 15) + ",m/s,VEL,m2," +
                QByteArray::number(20 + (i % 50) / 10.0, 'f', 1) +
                ",\xC2\xB0"
                "C\r\n";
    }
    return text;
}

QString ReadingsFile(int count)
{
    const QString path = Dir().filePath(QStringLiteral("readings%1.ane").arg(count));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(Readings(count));
    }
    return path;
}

TfrmDataView *LoadedView(int count)
{
    auto *view = TfrmBase::Create<TfrmDataView>(nullptr);
    view->resize(800, 600);
    view->OpenData(ReadingsFile(count));
    return view;
}

double ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0;
}

void BM_OpenData(benchmark::State &state)
{
    const QString file = ReadingsFile(static_cast<int>(state.range(0)));
    state.counters["MB"] = static_cast<double>(QFile(file).size()) / 1e6;
    for (auto _ : state) {
        state.PauseTiming();
        auto *view = TfrmBase::Create<TfrmDataView>(nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(view->OpenData(file));
        state.PauseTiming();
        if (view->RecordCount() != state.range(0))
            state.SkipWithError("rows missing");
        view->Free();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenData)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveData(benchmark::State &state)
{
    TfrmDataView *view = LoadedView(static_cast<int>(state.range(0)));
    const QString target = Dir().filePath(QStringLiteral("saved.ane"));
    for (auto _ : state)
        benchmark::DoNotOptimize(view->SaveData(target, -1));
    state.counters["MB"] = static_cast<double>(QFile(target).size()) / 1e6;
    view->Free();
}
BENCHMARK(BM_SaveData)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident memory growth of the table alone, per row, for rows as a file
// brings them.
void BM_TableBytesPerRow(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    const QByteArray text = Readings(rows);
    for (auto _ : state) {
        auto table = std::make_unique<TReadingTable>();
        table->CreateDataSet();
        const QString decoded = QString::fromUtf8(text);
        const double before = ResidentBytes();
        TReadingValues values;
        qsizetype start = 0;
        for (int i = 0; i < rows; ++i) {
            const qsizetype end = decoded.indexOf(u'\r', start);
            std::array<QStringView, 8> f;
            qsizetype from = start;
            for (QStringView &field : f) {
                qsizetype comma = decoded.indexOf(u',', from);
                if (comma < 0 || comma > end)
                    comma = end;
                field = QStringView(decoded).mid(from, comma - from);
                from = comma + 1;
            }
            values.RecNo = i + 1;
            values.MeaValue = f[2].toDouble();
            values.Texts = {f[3], f[4], f[5], f[6], f[7], f[1], f[0]};
            table->Append(values);
            start = end + 2;
        }
        state.counters["bytes/row"] = (ResidentBytes() - before) / rows;
    }
}
BENCHMARK(BM_TableBytesPerRow)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The longest stretch without pending events running, and how often the
// progress bar moved, while a million readings are read (0) or written (1).
void BM_Responsiveness(benchmark::State &state)
{
    const QString file = ReadingsFile(1000000);
    const bool writing = state.range(0) == 1;
    for (auto _ : state) {
        auto *view = TfrmBase::Create<TfrmDataView>(nullptr);
        if (writing)
            view->OpenData(file);
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        int moves = 0;
        QObject::connect(view->ProgressBar(), &QProgressBar::valueChanged, [&moves] { ++moves; });
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = qMax(longest, now - last);
            last = now;
        });
        probe.setTimerType(Qt::PreciseTimer);
        probe.start(0);
        clock.start();
        if (writing)
            view->SaveData(Dir().filePath(QStringLiteral("responsive.ane")), -1);
        else
            view->OpenData(file);
        longest = qMax(longest, clock.elapsed() - last);
        state.counters["longest_gap_ms"] = static_cast<double>(longest);
        state.counters["progress_moves"] = moves;
        view->Free();
    }
    state.SetLabel(writing ? "SaveData" : "OpenData");
}
BENCHMARK(BM_Responsiveness)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// One scroll step to a random place of a million rows and its repaint.
void BM_GridScroll(benchmark::State &state)
{
    TfrmDataView *view = LoadedView(1000000);
    view->show();
    QApplication::processEvents();
    QScrollBar *bar = view->Grid()->verticalScrollBar();
    unsigned seed = 1;
    for (auto _ : state) {
        seed = seed * 1103515245u + 12345u;
        bar->setValue(static_cast<int>(seed % static_cast<unsigned>(bar->maximum() + 1)));
        view->Grid()->viewport()->repaint();
    }
    view->Free();
}
BENCHMARK(BM_GridScroll)->Unit(benchmark::kMillisecond);

void BM_ExportData(benchmark::State &state)
{
    TfrmDataView *view = LoadedView(static_cast<int>(state.range(0)));
    const QString target = Dir().filePath(QStringLiteral("export.xls"));
    for (auto _ : state)
        benchmark::DoNotOptimize(view->ExportData(target, -1));
    state.counters["MB"] = static_cast<double>(QFile(target).size()) / 1e6;
    view->Free();
}
BENCHMARK(BM_ExportData)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The export's two sides, one after the other: the cells made from the table
// (our side; the export streams them to the writer's thread while it
// writes), and the package written from them by libxlsxwriter, checked and
// put in place.
void BM_ExportParts(benchmark::State &state)
{
    TfrmDataView *view = LoadedView(100000);
    const QString target = Dir().filePath(QStringLiteral("parts.xlsx"));
    for (auto _ : state) {
        TWorkbook workbook;
        view->DataSet()->First();
        QElapsedTimer clock;
        clock.start();
        uExportXlsUtils::ExportDataSetToWorkbook(*view->DataSet(), QString(), workbook);
        state.counters["fill_ms"] = static_cast<double>(clock.restart());
        workbook.SetFileName(target);
        workbook.Write();
        state.counters["write_ms"] = static_cast<double>(clock.elapsed());
    }
    view->Free();
}
BENCHMARK(BM_ExportParts)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

QUORVEL_QT_BENCHMARK_MAIN()
