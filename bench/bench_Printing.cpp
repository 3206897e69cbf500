// Printing a data view's grid: how soon the preview of a million readings
// shows its first page, how long a jump to the last page takes, and the
// memory it holds while open and after it closes; printing 100,000 rows into
// a PDF file, its memory and the longest time the window goes without a
// repaint meanwhile; and the preview of an hour of readings. A plain timed program: it prints its
// figures beside their goals.
//
//   bench_Printing [preview-rows [pdf-rows [hour-rows]]]

#include "BenchData.h"
#include "GridPrinter.h"
#include "PrintSetup.h"
#include "ufrmDataView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

double ResidentMB()
{
    return BenchData::ResidentBytes() / 1e6;
}

// The most the process has held since the peak was last reset.
double PeakResidentMB()
{
    return BenchData::PeakResidentBytes() / 1e6;
}

// A data view docked in a host window, as the main window holds it.
struct TLoadedView
{
    explicit TLoadedView(int rows)
    {
        host.resize(1000, 700);
        view = TfrmBase::Create<TfrmDataView>(&host, &host);
        host.show();
        view->OpenData(BenchData::ReadingsFile(rows));
        // What the window still has to do after the file is read (its
        // first paint, the grid's layout) is done before anything is timed.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ~TLoadedView()
    {
        view->Free();
        QApplication::processEvents();
    }
    TLoadedView(const TLoadedView &) = delete;
    TLoadedView &operator=(const TLoadedView &) = delete;

    QWidget host;
    TfrmDataView *view = nullptr;
};

QAction *FindAction(QWidget *dialog, const char *text)
{
    for (QAction *action : dialog->findChildren<QAction *>()) {
        if (action->text() == QLatin1String(text))
            return action;
    }
    return nullptr;
}

// Runs the events until `done` holds or the time is up.
bool WaitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Notes when a widget of the preview has finished its first paint after
// `Arm`: the paint events of one round are handled before a zero timer that
// the first of them queues.
class TPaintWatch : public QObject
{
public:
    void Arm(QElapsedTimer &clock)
    {
        FClock = &clock;
        FPaintedAt = -1;
        FArmed = true;
    }
    qint64 PaintedAt() const { return FPaintedAt; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (FArmed && event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<QDialog *>(static_cast<QWidget *>(watched)->window()) &&
            QApplication::activeModalWidget() == static_cast<QWidget *>(watched)->window()) {
            FArmed = false;
            QTimer::singleShot(0, this, [this] { FPaintedAt = FClock->elapsed(); });
        }
        return false;
    }

private:
    QElapsedTimer *FClock = nullptr;
    qint64 FPaintedAt = -1;
    bool FArmed = false;
};

void Row(const char *what, double value, const char *unit, const char *goal)
{
    std::printf("  %-44s %10.1f %-3s  goal %s\n", what, value, unit, goal);
    std::fflush(stdout);
}

// PrintData of a docked data view up to the first page on screen, then a
// jump to the last page, then Close.
void PreviewFigures(int rows, bool jumpAndMemory)
{
    std::printf("preview of %d rows\n", rows);
    const double beforeView = ResidentMB();
    TLoadedView loaded(rows);
    const double withView = ResidentMB();
    TPaintWatch watch;
    qApp->installEventFilter(&watch);
    QElapsedTimer clock;
    double open = 0;
    double afterLast = 0;
    double peak = 0;
    qint64 lastMs = -1;
    qint64 firstMs = -1;
    QTimer::singleShot(0, [&] {
        WaitFor([&] { return watch.PaintedAt() >= 0; }, 600000);
        firstMs = watch.PaintedAt();
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        if (jumpAndMemory) {
            open = ResidentMB();
            if (QAction *last = FindAction(dialog, "Last page")) {
                QElapsedTimer jump;
                watch.Arm(jump);
                jump.start();
                last->trigger();
                WaitFor([&] { return watch.PaintedAt() >= 0; }, 60000);
                lastMs = watch.PaintedAt();
            }
            afterLast = ResidentMB();
            peak = PeakResidentMB();
        }
        static_cast<QDialog *>(dialog)->reject();
    });
    watch.Arm(clock);
    BenchData::ResetPeakResident();
    clock.start();
    loaded.view->PrintData();
    const qint64 closedMs = clock.elapsed();
    QApplication::processEvents();
    const double afterClose = ResidentMB();
    qApp->removeEventFilter(&watch);

    Row("first page on screen after Print", static_cast<double>(firstMs), "ms",
        rows >= 1000000 ? "<= 1000 ms" : "<= 300 ms");
    if (jumpAndMemory) {
        Row("jump to the last page", static_cast<double>(lastMs), "ms", "<= 300 ms");
        Row("data view's own memory", withView - beforeView, "MB", "-");
        Row("memory above the data view, preview open", open - withView, "MB", "<= 100 MB");
        Row("  ... after the last page", afterLast - withView, "MB", "<= 100 MB");
        Row("  ... at its peak", peak - withView, "MB", "<= 100 MB");
        Row("memory above the data view, after Close", afterClose - withView, "MB", "<= 40 MB");
    }
    Row("Print to Close, whole", static_cast<double>(closedMs), "ms", "-");
}

// A widget of the window that asks for its next repaint as soon as it is
// painted: the longest time between two of its paints is the longest the
// window went without repainting.
class TRepaintProbe : public QWidget
{
public:
    explicit TRepaintProbe(QWidget *parent) : QWidget(parent) { setGeometry(0, 0, 8, 8); }
    void Start()
    {
        FLongest = 0;
        FClock.start();
        FLast = 0;
        update();
    }
    qint64 Stop()
    {
        FLongest = qMax(FLongest, FClock.elapsed() - FLast);
        FClock.invalidate();
        return FLongest;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!FClock.isValid())
            return;
        const qint64 now = FClock.elapsed();
        FLongest = qMax(FLongest, now - FLast);
        FLast = now;
        update();
    }

private:
    QElapsedTimer FClock;
    qint64 FLast = 0;
    qint64 FLongest = 0;
};

// The grid printed into a PDF file with the job the preview's Print runs.
void PdfFigures(int rows)
{
    std::printf("printing %d rows into a PDF file\n", rows);
    TLoadedView loaded(rows);
    const double withView = ResidentMB();
    TRepaintProbe repaints(&loaded.host);
    repaints.show();
    QPrinter printer(QPrinter::HighResolution);
    PrintSetup::ApplyTo(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString target = BenchData::Dir().filePath(QStringLiteral("grid.pdf"));
    printer.setOutputFileName(target);
    TGridPrinter *grid = loaded.view->GridPrinter();
    QElapsedTimer clock;
    BenchData::ResetPeakResident();
    repaints.Start();
    clock.start();
    const bool printed = grid->Print(printer, &loaded.host).Printed;
    const qint64 ms = clock.elapsed();
    const qint64 longest = repaints.Stop();
    const double peak = PeakResidentMB();
    Row(printed ? "whole job" : "whole job (FAILED)", static_cast<double>(ms), "ms", "<= 15000 ms");
    Row("pages", grid->PageCount(printer), "", "-");
    Row("PDF size", static_cast<double>(QFile(target).size()) / 1e6, "MB", "-");
    Row("peak memory above the data view", peak - withView, "MB", "<= 100 MB");
    Row("longest time the window went without a repaint", static_cast<double>(longest), "ms", "<= 100 ms");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int previewRows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int pdfRows = argc > 2 ? std::atoi(argv[2]) : 100000;
    const int hourRows = argc > 3 ? std::atoi(argv[3]) : 3600;
    if (previewRows > 0)
        PreviewFigures(previewRows, true);
    if (pdfRows > 0)
        PdfFigures(pdfRows);
    if (hourRows > 0)
        PreviewFigures(hourRows, false);
    return 0;
}
