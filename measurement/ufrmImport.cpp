#include "ufrmImport.h"

#include "Chart.h"
#include "DialogProvider.h"
#include "FormFactory.h"
#include "uAnemometerProtocol.h"
#include "uChartPrint.h"
#include "uPublic.h"
#include "ufrmDataView.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

namespace {

namespace Protocol = uAnemometerProtocol;

// The chart actions work only on more points than this.
constexpr int kIndexChartMinimum = 60;
// A scroll moves the index charts by this many points.
constexpr int kIndexScroll = 15;
// While decoding, pending events run (and the bar moves) this often.
constexpr int kPumpIntervalMs = 25;

} // namespace

TfrmImport::TfrmImport(QWidget *owner)
    : TfrmInstrumentWindow(owner, {QStringLiteral("Quorvel is disconnected."),
                                   QStringLiteral("Quorvel is busy, it is used by another window."),
                                   QStringLiteral("Import data is runing, operate fail!"),
                                   QStringLiteral("Message.ImportIsRuning"),
                                   QStringLiteral("Import is runing, close?")})
{
    CreateComponents();
}

TfrmImport::~TfrmImport() = default;

void TfrmImport::FormCreate(QObject *sender)
{
    Chart2->SetTitle(QStringLiteral("Temperature(Unit :°C)"));
    TfrmInstrumentWindow::FormCreate(sender);
    ImportTimer->stop();
    FReceiveCount = -1;
    FTimeOut = 10;
    ShowDataView();
    Instrument().Link();
}

void TfrmImport::FormDestroy(QObject *sender)
{
    TfrmInstrumentWindow::FormDestroy(sender);
    Stop();
    Instrument().ReleaseLink();
    FReceive.reset();
}

void TfrmImport::ShowDataView()
{
    GetDataView()->show();
}

QList<int> &TfrmImport::GetReceive()
{
    if (!FReceive)
        FReceive = std::make_unique<QList<int>>();
    return *FReceive;
}

bool TfrmImport::Importing() const
{
    return ImportTimer->isActive();
}

bool TfrmImport::Start()
{
    if (Importing())
        return true;
    // The records of the last import are still being decoded from the stream.
    if (FDecoding) {
        CheckBusy();
        return false;
    }
    if (!ClaimInstrument([this](THidDeviceAccess *) { DoReadData(); }))
        return false;
    FIdleTime = 0;
    GetReceive().clear();
    FReceiveCount = -1;
    Instrument().Request(Protocol::kStoredRecords);
    ImportTimer->start();
    return true;
}

void TfrmImport::Stop()
{
    // Only a claim of this window is given up: stopping an idle window leaves
    // a running measurement of the other window alone.
    Instrument().Release();
    GetDataView()->ProgressBar()->hide();
    ImportTimer->stop();
}

void TfrmImport::DoReadData()
{
    FIdleTime = 0;
    const QList<int> &payload = Instrument().Link()->Receive();
    if (payload.size() < Protocol::kReadingLength)
        return;
    QList<int> &stream = GetReceive();
    const bool first = stream.isEmpty();
    stream.append(payload.mid(0, Protocol::kReadingLength));
    QProgressBar *bar = GetDataView()->ProgressBar();
    if (!first) {
        // One step per record received.
        bar->setValue(bar->value() + 1);
        return;
    }
    if (!CheckHeader())
        return;
    // From 0 to the announced record count.
    bar->setRange(0, FReceiveCount / Protocol::kReadingLength);
    bar->setValue(0);
    bar->show();
    bar->repaint();
}

bool TfrmImport::CheckHeader()
{
    const QList<int> &stream = GetReceive();
    const std::optional<Protocol::TDownloadHeader> header = Protocol::DecodeHeader(stream);
    if (stream.isEmpty())
        return true;
    // The import stops before its message shows: the timer would otherwise
    // tick on while the box is open and put the same message up again.
    if (header && header->Recording) {
        Stop();
        TPublicHelper::MessageBox(
                GetLanguageText(QStringLiteral("Message.AnemometerRecordingPrompt"),
                                QStringLiteral("Quorvel Unit in Recording Can not to Import Data.")),
                MessageBoxFlags::MB_ICONWARNING);
        return false;
    }
    if (!header || FReceiveCount != -1)
        return true;
    FReceiveCount = header->RecordBytes();
    if (FReceiveCount != 0)
        return true;
    Stop();
    TPublicHelper::MessageBox(GetLanguageText(QStringLiteral("Message.NoRecordInAnemometerPrompt"),
                                              QStringLiteral("No recorde in Quorvel Unit.")),
                              MessageBoxFlags::MB_ICONWARNING);
    return false;
}

void TfrmImport::ImportTimerTimer(QObject *)
{
    ++FIdleTime;
    if (FIdleTime >= FTimeOut) {
        Stop();
        DecodeRecords();
    } else {
        CheckHeader();
    }
}

void TfrmImport::DecodeRecords()
{
    if (!CheckHeader())
        return;
    // Group 0 is the header, not a reading: only the groups after it are
    // records.
    const QList<int> stream = GetReceive();
    const int records = static_cast<int>(stream.size() / Protocol::kReadingLength) - 1;
    if (records <= 0)
        return;

    // Busy until the last record is in: no Start, no close, and a free
    // asked for meanwhile waits until the decoding has returned.
    FDecoding = true;
    FormFactory::THandlingScope handling(this);
    QPointer<TfrmImport> self(this);
    QPointer<QProgressBar> bar = GetDataView()->ProgressBar();
    bar->setRange(0, records);
    bar->setValue(0);
    bar->show();
    QElapsedTimer sincePump;
    sincePump.start();
    try {
        for (int record = 1; record <= records; ++record) {
            DecodeRecord(stream, record * Protocol::kReadingLength);
            if (sincePump.elapsed() >= kPumpIntervalMs || record == records) {
                bar->setValue(record);
                // The window stays responsive and the bar moves.
                QCoreApplication::processEvents();
                if (!self)
                    return;
                sincePump.restart();
            }
        }
    } catch (const std::exception &error) {
        FDecoding = false;
        bar->hide();
        TPublicHelper::MessageBox(QString::fromUtf8(error.what()), MessageBoxFlags::MB_ICONSTOP);
        return;
    }
    FDecoding = false;
    bar->hide();
}

void TfrmImport::DecodeRecord(const QList<int> &stream, int offset)
{
    const std::optional<Protocol::TReading> reading = Protocol::DecodeReadingAt(stream, offset);
    if (!reading)
        return;
    const quint16 flags = reading->Flags;
    const double value = reading->MainValue;
    const Protocol::TSpeedUnit speedUnit = Protocol::ImportSpeedUnit(flags);
    // Stored records carry no sign bit for the temperature.
    const double second = reading->SecondValue;
    // The row keeps the standard text ('.' decimal), as the live window's
    // rows do: a decimal comma would split the field in a saved "ane" line.
    const QString secondText = TPublicHelper::ConvertNumberStandard(second);
    if (reading->IsVel()) {
        Series1->Add(value / speedUnit.Divisor);
        const QString tempUnit = Protocol::TemperatureUnit(flags);
        Series2->Add((flags & Protocol::flCelsius) ? second : TPublicHelper::ConvertTempF2C(second));
        AppendRecordData(speedUnit.Text, QStringLiteral("VEL"), QString(), secondText, tempUnit,
                         value);
    } else {
        AppendRecordData(Protocol::FlowUnit(flags), QStringLiteral("FLOW"), secondText, QString(),
                         QString(), value);
    }
}

void TfrmImport::AppendRecordData(const QString &unit, const QString &mode, const QString &area,
                                  const QString &temperature, const QString &tempUnit, double meaValue)
{
    GetDataView()->AppendData(unit, mode, area, temperature, tempUnit, meaValue);
}

bool TfrmImport::GetConnected() const
{
    return Importing();
}

bool TfrmImport::Working() const
{
    return Importing() || FDecoding;
}

void TfrmImport::ActionList1Update(QAction *, bool &)
{
    UpdateRowActions(actClear, actSave);
    actStart->setEnabled(!Importing() && !FDecoding);
}

void TfrmImport::FormCloseQuery(QObject *sender, bool &canClose)
{
    if (FDecoding) {
        CheckBusy();
        canClose = false;
        return;
    }
    TfrmInstrumentWindow::FormCloseQuery(sender, canClose);
}

void TfrmImport::actStartExecute(QObject *)
{
    Start();
}

void TfrmImport::actClearExecute(QObject *)
{
    if (TfrmDataView *view = DataViewIfAny())
        view->ClearData();
    Series1->Clear();
    Series2->Clear();
}

void TfrmImport::SetIndexRange(double min, double max)
{
    Chart1->BottomAxis().SetMinMax(min, max);
    Chart2->BottomAxis().SetMinMax(min, max);
}

void TfrmImport::actMoveLeftExecute(QObject *)
{
    if (Series1->Count() <= kIndexChartMinimum)
        return;
    double min = Chart1->BottomAxis().Minimum();
    double max = Chart1->BottomAxis().Maximum();
    if (max > kIndexScroll)
        max -= kIndexScroll;
    min -= kIndexScroll;
    if (min < 0)
        min = 0;
    SetIndexRange(min, max);
}

void TfrmImport::actMoveRightExecute(QObject *)
{
    if (Series1->Count() <= kIndexChartMinimum)
        return;
    SetIndexRange(Chart1->BottomAxis().Minimum() + kIndexScroll,
                  Chart1->BottomAxis().Maximum() + kIndexScroll);
}

void TfrmImport::actZoomAllExecute(QObject *)
{
    if (Series1->Count() <= kIndexChartMinimum)
        return;
    SetIndexRange(0, Series1->Count());
}

void TfrmImport::actPrintChartExecute(QObject *)
{
    // Printing runs the events (while the print server is asked, between
    // the charts, while a job prints): freeing the window meanwhile waits
    // until the charts are done.
    const FormFactory::THandlingScope printing(this);
    // Temperature first; every chart is a job of its own.
    uChartPrint::PrintCharts({Chart2, Chart1});
}
