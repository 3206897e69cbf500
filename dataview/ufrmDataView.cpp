/*
 * Sets up the data view window and handles appending readings, colouring rows by data group, busy
 * checks and the print preview. FormCreate creates the table, fills the group colours and sets the
 * printed and column texts. AppendData normalises area and temperature and appends a row tagged
 * with the current group, which the draw handler turns into a background colour. FLoading, FSaving
 * and FExporting are set while files are read, written or exported; CheckBusy then refuses and
 * says which one runs.
 */
#include "ufrmDataView.h"

#include "AlignHelper.h"
#include "DataGrid.h"
#include "DialogProvider.h"
#include "GridPreview.h"
#include "GridPrinter.h"
#include "LocaleInfo.h"
#include "PrintServer.h"
#include "PrintSetup.h"
#include "ReadingGridModel.h"
#include "ReadingTable.h"
#include "uCommon.h"
#include "uPublic.h"

#include <QDate>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTime>

namespace {

// The row colours of the data groups, as 0x00BBGGRR.
constexpr quint32 kGridColors[] = {0xFFFFFF, 0xFFD9FF, 0xE1FFE1, 0xFFC8C8, 0xFFFFBF, 0xC8FFFF,
                                   0xFFFFD7, 0xACFFAC, 0xCACAFF, 0xD0FFFF, 0xFFDFDF, 0xE6CCE0};

// Red sits in the low byte: 0xFFD9FF gives red 0xFF, green 0xD9 and blue 0xFF.
QColor FromBgr(quint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// An area or temperature as a row keeps it: a number in the locale's form in
// its shortest form, anything else trimmed.
QString Normalised(const QString &text)
{
    const QString trimmed = uCommon::TrimControls(text);
    // Text that is not a number is kept as trimmed, and empty text stays empty.
    if (trimmed.isEmpty() || !uCommon::IsNumber(text))
        return trimmed;
    long double value = 0;
    // A number that does not parse is written as 0.
    if (!uPublic::TryStrToFloat(trimmed, value))
        value = 0;
    return uPublic::FormatGeneral(value, uPublic::LocaleDecimalChar());
}

} // namespace

TfrmDataView::TfrmDataView(QWidget *owner) : TfrmBaseDataView(owner)
{
    CreateComponents();
}

TfrmDataView::~TfrmDataView() = default;

void TfrmDataView::FormCreate(QObject *sender)
{
    TfrmBaseDataView::FormCreate(sender);
    // -1 means no group yet. The first AppendData makes it 0, and each opened file adds one.
    FDataGroupIndex = -1;
    FLoading = false;
    FSaving = false;
    FExporting = false;
    CreateDataSetFields();
    // The colours are appended to whatever list GridColors holds; FormDestroy drops that list
    // again.
    QList<QColor> &colors = GridColors();
    for (const quint32 color : kGridColors)
        colors.append(FromBgr(color));
    FProgressBar->hide();
    SetPrintTexts();
    SetColumnTitles();
}

void TfrmDataView::FormDestroy(QObject *sender)
{
    TfrmBaseDataView::FormDestroy(sender);
    FGridColors.reset();
}

void TfrmDataView::CreateDataSetFields()
{
    cdsData->Close();
    cdsData->CreateDataSet();
    // The separator is passed as a function, so the grid asks for the locale's character when it
    // needs it.
    dsData->SetDecimalSeparator(&uPublic::LocaleDecimalChar);
}

void TfrmDataView::SetPrintTexts()
{
    // Fills the %[DataTitle] placeholder of the title paragraph set in CreateComponents.
    PrintDBGridEh->SetSubstitutesValues(
            {{QStringLiteral("%[DataTitle]"),
              GetLanguageText(QStringLiteral("String.PrintTitle"), QStringLiteral("Quorvel Report"))}});
    QStringList &left = PrintDBGridEh->PageFooterLeftText();
    left.clear();
    // With only the third text set to its default this gives "&[Page]  /  &[Pages]".
    left.append(QStringLiteral("%1&[Page]%2  %3&[Pages]%4")
                        .arg(GetLanguageText(QStringLiteral("String.PrintPage1"), QString()),
                             GetLanguageText(QStringLiteral("String.PrintPage2"), QString()),
                             GetLanguageText(QStringLiteral("String.PrintPage3"), QStringLiteral("/  ")),
                             GetLanguageText(QStringLiteral("String.PrintPage4"), QString())));
    QStringList &right = PrintDBGridEh->PageFooterRightText();
    right.clear();
    // The date is taken when the texts are set, not when the page is printed.
    right.append(QStringLiteral("%1\uFF1A%2")
                         .arg(GetLanguageText(QStringLiteral("String.PrintDate"), QStringLiteral("Date")),
                              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
}

void TfrmDataView::SetColumnTitles()
{
    const QList<TReadingGridModel::TColumn> columns = dsData->Columns();
    for (int i = 0; i < columns.size(); ++i) {
        // The key has the form String.Grid<field name>ColTitle. The designed title is the
        // fallback.
        const QString key = QStringLiteral("String.Grid") + TReadingTable::FieldName(columns[i].Field) +
                            QStringLiteral("ColTitle");
        dsData->SetColumnTitle(i, GetLanguageText(key, columns[i].Title));
    }
}

QList<QColor> &TfrmDataView::GridColors()
{
    if (!FGridColors)
        FGridColors = std::make_unique<QList<QColor>>();
    return *FGridColors;
}

int TfrmDataView::AppendData(const QString &AUnit, const QString &AMode, const QString &AArea,
                             const QString &ATemperature, const QString &ATempUnit, const QString &ADate,
                             const QString &ATime, double AMeaValue)
{
    // The record number follows the row count: with 5 rows the new one gets 6.
    const int n = cdsData->RecordCount() + 1;
    // Rows appended before any file was opened form group 0.
    if (FDataGroupIndex == -1)
        FDataGroupIndex = 0;
    const QString area = Normalised(AArea);
    const QString temperature = Normalised(ATemperature);
    TReadingValues values;
    values.RecNo = n;
    values.MeaValue = AMeaValue;
    // The order is unit, mode, area, temperature, temperature unit, time, date, with time before
    // date. OpenData fills the texts in the same order.
    values.Texts = {AUnit, AMode, area, temperature, ATempUnit, ATime, ADate};
    values.DataGroupIndex = FDataGroupIndex;
    cdsData->Append(values);
    return n;
}

int TfrmDataView::AppendData(const QString &AUnit, const QString &AMode, const QString &AArea,
                             const QString &ATemperature, const QString &ATempUnit, double AMeaValue)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Built once, at the first call: with ":" as separator it is "hh:mm:ss", and a later change of
    // the system separator is not seen.
    static const QString time = QStringLiteral("hh%1mm%1ss").arg(LocaleInfo::SystemTimeSeparator());
    return AppendData(AUnit, AMode, AArea, ATemperature, ATempUnit,
                      now.date().toString(QStringLiteral("yyyy-MM-dd")), now.time().toString(time),
                      AMeaValue);
}

int TfrmDataView::AppendData(const QString &AUnit, const QString &AMode, const QString &AArea,
                             double AMeaValue)
{
    // Temperature and its unit are left empty.
    return AppendData(AUnit, AMode, AArea, QString(), QString(), AMeaValue);
}

bool TfrmDataView::GetBusy() const
{
    return FLoading || FSaving || FExporting;
}

bool TfrmDataView::GetIsEmpty() const
{
    return cdsData->IsEmpty();
}

int TfrmDataView::GetRecordCount() const
{
    return cdsData->RecordCount();
}

bool TfrmDataView::CheckBusy()
{
    // Only the base class decides whether the window is busy; the flags below pick the message,
    // and true is returned even when none of them is set.
    const bool busy = TfrmBaseDataView::CheckBusy();
    if (!busy)
        return false;
    if (FLoading)
        TPublicHelper::MessageBox(GetLanguageText(QStringLiteral("Message.OpenDataIsRuning"),
                                                  QStringLiteral("Open data is runing, operate fail!")),
                                  48);
    else if (FSaving)
        TPublicHelper::MessageBox(GetLanguageText(QStringLiteral("Message.SaveDataIsRuning"),
                                                  QStringLiteral("Save data is runing, operate fail!")),
                                  48);
    else if (FExporting)
        TPublicHelper::MessageBox(GetLanguageText(QStringLiteral("Message.ExportDataIsRuning"),
                                                  QStringLiteral("Export data is runing, operate fail!")),
                                  48);
    return true;
}

void TfrmDataView::ClearData()
{
    if (CheckBusy())
        return;
    // The group counter is kept, so the next opened file still gets a new group and colour.
    cdsData->EmptyDataSet();
}

void TfrmDataView::PrintData()
{
    // The base class's printing runs before the busy and empty checks.
    TfrmBaseDataView::PrintData();
    if (CheckBusy() || IsEmpty())
        return;
    // Flushes the model before the grid is laid out for the preview.
    dsData->Flush();
    // The preview runs its own event loop: freeing the window meanwhile
    // waits until it has closed.
    const FormFactory::THandlingScope previewing(this);
    // The preview is laid out for the set-up's printer: a queue's is had
    // from the print server, which is asked first while the windows work; a
    // PDF file needs no server. What the user does in the preview are
    // commands of their own.
    if (PrintSetup::Need() == PrintServer::TNeed::Queue &&
        (PrintServer::Ask(this, PrintServer::TNeed::Queue) == PrintServer::TAnswer::Cancelled ||
         CheckBusy() || IsEmpty()))
        return;
    // The grid is laid out 750 pixels wide for the preview, then fills the
    // window again, also when the preview fails.
    const auto restore = qScopeGuard([this] { AlignHelper::SetAlign(dbgData, alClient); });
    const QWidget *parent = parentWidget();
    AlignHelper::SetAlign(dbgData, alLeft);
    dbgData->setGeometry(0, 0, 750, parent ? parent->height() : height());
    // The preview, modal, from which the user prints; it starts from the
    // program's printer set-up. It is freed here once its loop has ended,
    // unless the window took it along meanwhile.
    const QPointer<TGridPreview> preview = new TGridPreview(PrintDBGridEh, dbgData->window());
    preview->exec();
    // Deleting a null pointer does nothing, so a preview that went with the window is not freed
    // twice.
    delete preview.data();
}

void TfrmDataView::dbgDataDrawColumnCell(int row, TGridDrawState state, QBrush &brush)
{
    // With no rows the grid's own background stays.
    if (!cdsData->Active() || cdsData->RecordCount() == 0)
        return;
    if (state & gdSelected)
        return;
    const QList<QColor> &colors = GridColors();
    const int group = cdsData->DataGroupIndex(row);
    // A group above the current counter gets no colour. Groups wrap around the list: group 13 with
    // 12 colours takes colors[1].
    if (colors.isEmpty() || group < 0 || group > FDataGroupIndex)
        return;
    brush = QBrush(colors[group % colors.size()]);
}

void TfrmDataView::actPrintExecute()
{
    PrintData();
}

void TfrmDataView::actOpenExecute()
{
    OpenData();
}

void TfrmDataView::actSaveExecute()
{
    SaveData();
}

void TfrmDataView::actExportExecute()
{
    ExportData();
}

void TfrmDataView::actClearExecute()
{
    ClearData();
}
