// The data view with a million readings: reading and writing an "ane" file
// beside the bare floor of the same work, the peak memory of reading, the
// memory a row of the reading table takes, how often pending events run
// while a file is read, scrolling the grid, exporting 100,000 rows and
// opening the print preview of an hour of readings.

#include "BenchData.h"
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

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

TfrmDataView *LoadedView(int count)
{
    auto *view = TfrmBase::Create<TfrmDataView>(nullptr);
    view->resize(800, 600);
    view->OpenData(BenchData::ReadingsFile(count));
    return view;
}

// The peak of resident memory while a file is opened, per row: in all, the
// table's own growth, and the peak beyond that, which is what reading needs
// on top of what it keeps. First of all, so that memory freed by earlier
// benchmarks does not hide the growth (or run it alone).
void BM_OpenPeakMemory(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    const QString file = BenchData::ReadingsFile(rows);
    for (auto _ : state) {
        auto *view = TfrmBase::Create<TfrmDataView>(nullptr);
        malloc_trim(0);
        const double before = BenchData::ResidentBytes();
        if (!BenchData::ResetPeakResident())
            state.SkipWithError("the peak of resident memory cannot be reset here");
        view->OpenData(file);
        const double peak = BenchData::PeakResidentBytes();
        const double after = BenchData::ResidentBytes();
        state.counters["peak_B/row"] = (peak - before) / rows;
        state.counters["table_B/row"] = (after - before) / rows;
        state.counters["peak_above_table_B/row"] = (peak - after) / rows;
        view->Free();
    }
}
BENCHMARK(BM_OpenPeakMemory)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// What a row of a read file needs at the least, for the bare floors below:
// its value and where its texts are.
struct TBareRow
{
    double value;
    std::array<std::uint32_t, 7> textStart; // unit, mode, area, temperature, unit, time, date
    std::array<std::uint8_t, 7> textSize;
};

// The bare floor of opening: the file read in one go, cut into lines and
// fields, the value parsed and each row stored, with no decoding, trimming,
// locale or table. The rows it found.
std::size_t BareOpen(const QString &fileName)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY);
    if (fd < 0)
        return 0;
    struct stat info;
    ::fstat(fd, &info);
    const auto size = static_cast<std::size_t>(info.st_size);
    std::unique_ptr<char[]> bytes(new char[size]);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t count = ::read(fd, bytes.get() + got, size - got);
        if (count <= 0)
            break;
        got += static_cast<std::size_t>(count);
    }
    ::close(fd);
    std::vector<TBareRow> rows;
    rows.reserve(size / 40);
    const char *data = bytes.get();
    const char *end = data + got;
    // File order: date, time, value, unit, mode, area, temperature, unit.
    constexpr int kSlot[8] = {6, 5, -1, 0, 1, 2, 3, 4};
    for (const char *line = data; line < end;) {
        const char *lineEnd =
                static_cast<const char *>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
        if (!lineEnd)
            lineEnd = end;
        const char *textEnd = lineEnd > line && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        TBareRow row{};
        const char *field = line;
        for (int k = 0; k < 8 && field <= textEnd; ++k) {
            const char *comma = static_cast<const char *>(
                    std::memchr(field, ',', static_cast<std::size_t>(textEnd - field)));
            if (!comma)
                comma = textEnd;
            if (kSlot[k] < 0) {
                std::from_chars(field, comma, row.value);
            } else {
                row.textStart[static_cast<std::size_t>(kSlot[k])] = static_cast<std::uint32_t>(field - data);
                row.textSize[static_cast<std::size_t>(kSlot[k])] = static_cast<std::uint8_t>(comma - field);
            }
            field = comma + 1;
        }
        rows.push_back(row);
        line = lineEnd + 1;
    }
    return rows.size();
}

void BM_OpenData(benchmark::State &state)
{
    const QString file = BenchData::ReadingsFile(static_cast<int>(state.range(0)));
    state.counters["MB"] = static_cast<double>(QFile(file).size()) / 1e6;
    double openSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        auto *view = TfrmBase::Create<TfrmDataView>(nullptr);
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(view->OpenData(file));
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        openSeconds += seconds;
        if (view->RecordCount() != state.range(0))
            state.SkipWithError("rows missing");
        view->Free();
        clock.restart();
        const std::size_t bareRows = BareOpen(file);
        floorSeconds += static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (bareRows != static_cast<std::size_t>(state.range(0)))
            state.SkipWithError("the bare floor missed rows");
    }
    state.counters["floor_ms"] = 1000 * floorSeconds / static_cast<double>(state.iterations());
    state.counters["x_floor"] = openSeconds / floorSeconds;
}
BENCHMARK(BM_OpenData)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The rows of a table as the bare save floor takes them: each distinct text
// once in UTF-8, and per row its value and the numbers of its texts in file
// order (date, time, unit, mode, area, temperature, unit).
struct TBareTable
{
    std::vector<std::string> texts;
    std::vector<std::pair<double, std::array<std::uint32_t, 7>>> rows;
};

TBareTable BareTable(const TReadingTable &table)
{
    TBareTable bare;
    std::unordered_map<QString, std::uint32_t> numbers;
    constexpr int kFields[7] = {ReadingFields::Date,    ReadingFields::Time, ReadingFields::Unit,
                                ReadingFields::Mode,    ReadingFields::Area, ReadingFields::Temperature,
                                ReadingFields::TempUnit};
    for (int row = 0; row < table.RecordCount(); ++row) {
        std::array<std::uint32_t, 7> ids{};
        for (std::size_t k = 0; k < 7; ++k) {
            const QString text = table.Text(row, kFields[k]).toString();
            const auto found = numbers.find(text);
            if (found != numbers.end()) {
                ids[k] = found->second;
                continue;
            }
            ids[k] = static_cast<std::uint32_t>(bare.texts.size());
            numbers.emplace(text, ids[k]);
            bare.texts.push_back(text.toStdString());
        }
        bare.rows.emplace_back(table.MeaValue(row), ids);
    }
    return bare;
}

// The bare floor of saving: the same lines formatted straight into one
// buffer (the value as its shortest text, which is the file's text for these
// readings), written, synced and renamed over the target.
QByteArray BareSave(const TBareTable &bare, const QString &target)
{
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(bare.rows.size()) * 64);
    char *p = bytes.data();
    for (const auto &[value, ids] : bare.rows) {
        for (std::size_t k = 0; k < 7; ++k) {
            if (k == 2) {
                p = std::to_chars(p, p + 32, value).ptr;
                *p++ = ',';
            }
            const std::string &text = bare.texts[ids[k]];
            std::memcpy(p, text.data(), text.size());
            p += text.size();
            *p++ = k == 6 ? '\r' : ',';
        }
        *p++ = '\n';
    }
    bytes.truncate(p - bytes.data());
    const QByteArray name = QFile::encodeName(target);
    const QByteArray temporary = name + ".bare";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (qsizetype written = 0; fd >= 0 && written < bytes.size();) {
        const ssize_t count =
                ::write(fd, bytes.constData() + written, static_cast<std::size_t>(bytes.size() - written));
        if (count <= 0)
            break;
        written += count;
    }
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    ::rename(temporary.constData(), name.constData());
    return bytes;
}

void BM_SaveData(benchmark::State &state)
{
    TfrmDataView *view = LoadedView(static_cast<int>(state.range(0)));
    const TBareTable bare = BareTable(*view->DataSet());
    const QString target = BenchData::Dir().filePath(QStringLiteral("saved.ane"));
    const QString floorTarget = BenchData::Dir().filePath(QStringLiteral("floor.ane"));
    double saveSeconds = 0;
    double floorSeconds = 0;
    QByteArray floorBytes;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(view->SaveData(target, -1));
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        saveSeconds += seconds;
        clock.restart();
        floorBytes = BareSave(bare, floorTarget);
        floorSeconds += static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }
    QFile saved(target);
    if (!saved.open(QIODevice::ReadOnly) || saved.readAll() != floorBytes)
        state.SkipWithError("the bare floor wrote other bytes");
    state.counters["MB"] = static_cast<double>(saved.size()) / 1e6;
    state.counters["floor_ms"] = 1000 * floorSeconds / static_cast<double>(state.iterations());
    state.counters["x_floor"] = saveSeconds / floorSeconds;
    view->Free();
}
BENCHMARK(BM_SaveData)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Resident memory growth of the table alone, per row, for rows as a file
// brings them.
void BM_TableBytesPerRow(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    const QByteArray text = BenchData::Readings(rows);
    for (auto _ : state) {
        auto table = std::make_unique<TReadingTable>();
        table->CreateDataSet();
        const QString decoded = QString::fromUtf8(text);
        // Memory the benchmarks before this one freed would otherwise be
        // reused without growing the resident size.
        malloc_trim(0);
        const double before = BenchData::ResidentBytes();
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
        state.counters["bytes/row"] = (BenchData::ResidentBytes() - before) / rows;
    }
}
BENCHMARK(BM_TableBytesPerRow)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The longest stretch without pending events running, and how often the
// progress bar moved, while a million readings are read (0) or written (1).
void BM_Responsiveness(benchmark::State &state)
{
    const QString file = BenchData::ReadingsFile(1000000);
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
            view->SaveData(BenchData::Dir().filePath(QStringLiteral("responsive.ane")), -1);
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
    const QString target = BenchData::Dir().filePath(QStringLiteral("export.xls"));
    for (auto _ : state)
        benchmark::DoNotOptimize(view->ExportData(target, -1));
    state.counters["MB"] = static_cast<double>(QFile(target).size()) / 1e6;
    view->Free();
}
BENCHMARK(BM_ExportData)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The export's two sides, one after the other: the cells made from the table
// (our side; the export hands them to the writer a batch of rows at a time),
// and the package written from them by libxlsxwriter, checked and put in
// place.
void BM_ExportParts(benchmark::State &state)
{
    TfrmDataView *view = LoadedView(100000);
    const QString target = BenchData::Dir().filePath(QStringLiteral("parts.xlsx"));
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
