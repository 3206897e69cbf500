/*
 * Runs the live window's lifecycle. The constructor gives the base class the window's message
 * texts and sets the local clock. Start claims the instrument, with DoReadData as the handler for
 * each answer, and starts MeasureTimer, whose ticks each request the current reading. Stop gives
 * up the claim and halts the timer. Working and GetConnected both follow the timer, so the base's
 * busy guards treat the window as busy exactly while it measures.
 */
#include "ufrmRealTimeMeasure.h"

#include "Chart.h"
#include "DialogProvider.h"
#include "IdleUpdate.h"
#include "uPublic.h"
#include "ufrmDataView.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

TfrmRealTimeMeasure::TfrmRealTimeMeasure(QWidget *owner)
    : TfrmInstrumentWindow(owner, {QStringLiteral("Anemometer is disconnected."),
                                   QStringLiteral("Anemometer is busy, it is used by another window."),
                                   QStringLiteral("Read time measure is runing, operate fail!"),
                                   QStringLiteral("Message.MeasureIsRuning"),
                                   QStringLiteral("Real time measuring, close?")}),
      FClock(&DateTime::Now)
{
    CreateComponents();
}

TfrmRealTimeMeasure::~TfrmRealTimeMeasure() = default;

void TfrmRealTimeMeasure::FormCreate(QObject *sender)
{
    lblTempOrAreaUnit->setText(QStringLiteral("°C"));
    Chart2->SetTitle(QStringLiteral("Temperature(Unit :°C)"));
    TfrmInstrumentWindow::FormCreate(sender);
    // The timer is stopped after the base setup, and FLEDWidth takes VELL's x before InitCharts
    // centres the first display against it.
    MeasureTimer->stop();
    FLEDWidth = VELL->x();
    // Whatever the language set, the unit shown is the measured one.
    lblTempOrAreaUnit->setText(QStringLiteral("°C"));
    for (QLabel *label : pnlLeftTop->findChildren<QLabel *>())
        label->resize(label->sizeHint());
    InitCharts();
}

void TfrmRealTimeMeasure::FormDestroy(QObject *sender)
{
    // The claim is released through Stop and the timer halted before the link itself is released.
    TfrmInstrumentWindow::FormDestroy(sender);
    Stop();
    Instrument().ReleaseLink();
}

void TfrmRealTimeMeasure::SetClock(std::function<TDateTime()> clock)
{
    // An empty function falls back to local time, so FClock can always be called.
    FClock = clock ? std::move(clock) : std::function<TDateTime()>(&DateTime::Now);
}

bool TfrmRealTimeMeasure::Measuring() const
{
    return MeasureTimer->isActive();
}

bool TfrmRealTimeMeasure::Start()
{
    if (Measuring())
        return true;
    if (!ClaimInstrument([this](THidDeviceAccess *) { DoReadData(); }))
        return false;
    // The start time is taken before ResetTimeAxes, so every chart opens on the minute starting at
    // this moment.
    FTime = FClock();
    ResetTimeAxes();
    MeasureTimer->start();
    return true;
}

void TfrmRealTimeMeasure::Stop()
{
    // Only a claim of this window is given up: stopping an idle window leaves
    // a running import of the other window alone.
    Instrument().Release();
    MeasureTimer->stop();
}

void TfrmRealTimeMeasure::MeasureTimerTimer(QObject *)
{
    Instrument().Request(uAnemometerProtocol::kCurrentReading);
}

bool TfrmRealTimeMeasure::GetConnected() const
{
    return Measuring();
}

bool TfrmRealTimeMeasure::Working() const
{
    return Measuring();
}

void TfrmRealTimeMeasure::ActionList1Update(QAction *, bool &)
{
    UpdateRowActions(actClear, actSave);
    actStart->setVisible(!Measuring());
    actStop->setVisible(!actStart->isVisible());
    // Printing is enabled only while no measurement is running.
    actPrintChart->setEnabled(actStart->isVisible());
}

void TfrmRealTimeMeasure::actStartExecute(QObject *)
{
    Start();
}

void TfrmRealTimeMeasure::actStopExecute(QObject *)
{
    Stop();
}
