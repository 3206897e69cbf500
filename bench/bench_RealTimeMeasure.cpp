// Cost of the instrument windows' own work, on the simulated instrument.
//
//   bench_RealTimeMeasure               the figures below
//   bench_RealTimeMeasure --screenshot FILE
//                                       a PNG of the live window after 60
//                                       answers (VEL in m/s with degrees C)
//
// Live window at 1280 x 800: one answer handled (decode, displays, chart
// point, axis rules, row, the repaint that follows) with 1,000 and with
// 86,400 points in each series and as many rows; the resident memory each
// reading adds over those 86,400 readings. Import window: decoding and
// appending 10,000 stored records after the quiet period.
#include "BenchData.h"
#include "HidBackend.h"
#include "HidSimAnemometer.h"
#include "HidSimBus.h"
#include "ProcessPaths.h"
#include "uHidDeviceAccess.h"
#include "uOption.h"
#include "ufrmBase.h"
#include "ufrmDataView.h"
#include "ufrmImport.h"
#include "ufrmRealTimeMeasure.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kSecond = 1.0 / 86400;
constexpr int kDay = 86400;

bool WaitUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

QList<int> Payload(const QByteArray &bytes)
{
    QList<int> payload;
    for (const char byte : bytes)
        payload.append(static_cast<quint8>(byte));
    return payload;
}

// The live window measuring the simulated instrument; answers are handed to
// the window's handler directly, as the link does after each input report.
struct TLiveBench
{
    TfrmRealTimeMeasure *Window = nullptr;
    THidDeviceAccess *Link = nullptr;
    TDateTime Now = 45352.0 + 10.0 / 24;
    int Count = 0;

    TLiveBench()
    {
        HidSimBus::Instance().PlugNew();
        Link = THidDeviceAccess::Create();
        QCoreApplication::processEvents();
        Window = TfrmBase::Create<TfrmRealTimeMeasure>(nullptr);
        Window->SetClock([this] { return Now; });
        Window->resize(1280, 800);
        Window->show();
        QCoreApplication::processEvents();
        Window->Start();
    }

    ~TLiveBench()
    {
        FormFactory::FreeForm(Window);
        Link->Free();
    }

    // One answer: a speed that wanders between 0.5 and 12 m/s, 21.5 degrees.
    void Answer()
    {
        Now += kSecond;
        const quint16 speed = static_cast<quint16>(5 + (Count * 37) % 115);
        ++Count;
        Link->Receive() = Payload(HidSimAnemometer::EncodeReading(0xA100, speed, 0xFF, 215, 0xFF));
        Link->OnReadData()(Link);
    }

    // Median milliseconds per answer, the repaint it causes included, and
    // of its parts: the handling of the answer, the queued chart replots and
    // the paint of what changed on screen. Besides, after each answer, the
    // time a paint of the whole window into a picture takes, as an upper
    // bound.
    struct TTimes
    {
        double Total, Handling, Replot, Paint, WholeWindow;
    };
    TTimes TimeAnswers(int answers)
    {
        std::vector<double> total, handling, replot, paint, whole;
        QElapsedTimer timer;
        for (int i = 0; i < answers; ++i) {
            timer.start();
            Answer();
            const qint64 handled = timer.nsecsElapsed();
            QCoreApplication::processEvents();
            const qint64 replotted = timer.nsecsElapsed();
            // The replots ask for a repaint, which the next round paints.
            QCoreApplication::processEvents();
            const qint64 painted = timer.nsecsElapsed();
            total.push_back(static_cast<double>(painted) / 1e6);
            handling.push_back(static_cast<double>(handled) / 1e6);
            replot.push_back(static_cast<double>(replotted - handled) / 1e6);
            paint.push_back(static_cast<double>(painted - replotted) / 1e6);
            timer.start();
            Window->grab();
            whole.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        return {Median(total), Median(handling), Median(replot), Median(paint), Median(whole)};
    }

    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    void FillTo(int answers)
    {
        while (Count < answers) {
            Answer();
            if (Count % 500 == 0)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    }
};

void Print(int points, const TLiveBench::TTimes &times)
{
    std::printf("live answer at %6d points: median %.3f ms (handling %.3f, chart replots %.3f, repaint of "
                "what changed %.3f); the whole window painted anew besides: %.3f ms\n",
                points, times.Total, times.Handling, times.Replot, times.Paint, times.WholeWindow);
}

void LiveFigures()
{
    TLiveBench bench;
    bench.FillTo(900);
    const TLiveBench::TTimes atThousand = bench.TimeAnswers(200);
    Print(bench.Count, atThousand);
    const double before = BenchData::ResidentBytes();
    const int countBefore = bench.Count;
    bench.FillTo(kDay - 200);
    const TLiveBench::TTimes atDay = bench.TimeAnswers(200);
    const double after = BenchData::ResidentBytes();
    Print(bench.Count, atDay);
    std::printf("  %.2f x the figure at 1,000 points\n", atDay.Total / atThousand.Total);
    std::printf("resident memory per reading: %.0f bytes (%d readings, charts and rows)\n",
                (after - before) / (bench.Count - countBefore), bench.Count - countBefore);
    // The same answers with the data view's grid hidden: what the window's
    // own displays and charts cost apart from the grid's repaint.
    for (QWidget *child : bench.Window->findChildren<QWidget *>()) {
        if (dynamic_cast<TfrmDataView *>(child))
            child->hide();
    }
    std::printf("with the grid hidden:\n  ");
    Print(bench.Count, bench.TimeAnswers(200));
}

void ImportFigures()
{
    auto anemometer = HidSimBus::Instance().PlugNew();
    QList<QByteArray> records;
    for (int i = 0; i < 10000; ++i)
        records.append(
                HidSimAnemometer::EncodeReading(0xA100, static_cast<quint16>(i % 300), 0xFF, 215, 0xFF));
    anemometer->SetStoredRecords(records);
    THidDeviceAccess *link = THidDeviceAccess::Create();
    QCoreApplication::processEvents();
    auto *window = TfrmBase::Create<TfrmImport>(nullptr);
    window->resize(1280, 800);
    window->show();
    QCoreApplication::processEvents();
    window->Start();
    int reports = 0;
    THidDeviceAccess::ReadDataEvent handler = link->OnReadData();
    link->SetOnReadData([&](THidDeviceAccess *sender) {
        handler(sender);
        ++reports;
    });
    if (!WaitUntil([&] { return reports == records.size() + 1; }))
        std::printf("import: only %d reports arrived\n", reports);
    QProgressBar *bar = nullptr;
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (auto *view = dynamic_cast<TfrmDataView *>(child))
            bar = view->ProgressBar();
    }
    int moves = 0;
    QObject::connect(bar, &QProgressBar::valueChanged, [&moves] { ++moves; });
    for (int tick = 0; tick < 9; ++tick)
        window->ImportTimerTimer(nullptr);
    QElapsedTimer timer;
    timer.start();
    window->ImportTimerTimer(nullptr);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("import of %lld records: decoded and appended in %.1f ms, progress bar moved %d times\n",
                static_cast<long long>(records.size()), ms, moves);
    FormFactory::FreeForm(window);
    link->Free();
    HidSimBus::Instance().Clear();
}

int Screenshot(const QString &file)
{
    TLiveBench bench;
    for (int i = 0; i < 60; ++i)
        bench.Answer();
    QCoreApplication::processEvents();
    const bool saved = bench.Window->grab().save(file);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ProcessPaths::SetExecutableFileForTesting(dir.path() + QStringLiteral("/quorvel"));
    HidBackend::UseSimulationForTesting(true);
    const QStringList arguments = QCoreApplication::arguments();
    int result = 0;
    if (arguments.size() == 3 && arguments.at(1) == QStringLiteral("--screenshot")) {
        result = Screenshot(arguments.at(2));
    } else {
        LiveFigures();
        ImportFigures();
    }
    uHidDeviceAccess::HidBusy = false;
    HidSimBus::Instance().Clear();
    return result;
}
