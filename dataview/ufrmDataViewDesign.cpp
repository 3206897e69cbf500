// The data view's components, as the window was designed.
#include "ufrmDataView.h"

#include "AlignHelper.h"
#include "DataGrid.h"
#include "FileDialog.h"
#include "GridPrinter.h"
#include "ReadingGridModel.h"
#include "ReadingTable.h"

#include <QAction>
#include <QProgressBar>

namespace {

struct TColumnDesign
{
    int field;
    int width;
    const char *title;
};

// The grid columns in display order. Each title is only the fallback for SetColumnTitles' language
// text, which is why both unit columns read "Unit".
constexpr TColumnDesign kColumns[] = {
        {ReadingFields::RecNo, 59, "RecNo"},   {ReadingFields::MeaValue, 66, "MeaValue"},
        {ReadingFields::Unit, 37, "Unit"},     {ReadingFields::Mode, 59, "Mode"},
        {ReadingFields::Area, 59, "Area"},     {ReadingFields::Temperature, 71, "Temperature"},
        {ReadingFields::TempUnit, 80, "Unit"}, {ReadingFields::Time, 80, "Time"},
        {ReadingFields::Date, 100, "Date"},
};

// The paragraph before the printed grid: centred, bold, 18 points; the
// placeholder's brackets in 宋体, its word in Arial.
const char *const kPrintTitle = "<p align=\"center\" style=\"font-weight:bold; font-size:24px\">"
                                "<span style=\"font-family:'宋体'\">%[</span>"
                                "<span style=\"font-family:'Arial'\">DataTitle</span>"
                                "<span style=\"font-family:'宋体'\">]</span></p>";

// The list object owns the action, so the action goes when the window does.
QAction *MakeAction(QObject *list, const char *name, const char *caption)
{
    auto *action = new QAction(QString::fromUtf8(caption), list);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

void TfrmDataView::CreateComponents()
{
    setWindowTitle(QStringLiteral("Data View"));

    cdsData = new TReadingTable(this);
    cdsData->setObjectName(QStringLiteral("cdsData"));

    dsData = new TReadingGridModel(this);
    dsData->setObjectName(QStringLiteral("dsData"));
    QList<TReadingGridModel::TColumn> columns;
    for (const TColumnDesign &column : kColumns)
        columns.append({column.field, QString::fromLatin1(column.title), column.width});
    // The columns are set before the table is attached.
    dsData->SetColumns(columns);
    dsData->SetDataSet(cdsData);
    // Every cell's background goes through dbgDataDrawColumnCell.
    dsData->SetOnDrawColumnCell(
            [this](int row, int state, QBrush &brush) { dbgDataDrawColumnCell(row, state, brush); });

    dbgData = new TDBGrid(this);
    dbgData->setObjectName(QStringLiteral("dbgData"));
    dbgData->SetDataSource(dsData);
    // The grid fills the window. PrintData switches it to the left for the preview and back
    // afterwards.
    AlignHelper::SetAlign(dbgData, alClient);

    FProgressBar = new QProgressBar(this);
    FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // A thin bar without text. It stays hidden until a file is read or written.
    FProgressBar->setFixedHeight(9);
    FProgressBar->setTextVisible(false);
    AlignHelper::SetAlign(FProgressBar, alBottom);

    // A plain object serves as the actions' owner. The actions are named so they can be found by
    // name.
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    actPrint = MakeAction(ActionList1, "actPrint", "Print Graph");
    actOpen = MakeAction(ActionList1, "actOpen", "Open");
    actSave = MakeAction(ActionList1, "actSave", "Save");
    actExport = MakeAction(ActionList1, "actExport", "Export");
    actClear = MakeAction(ActionList1, "actClear", "Clear");
    // Each action calls one handler, which passes straight on to the matching data method.
    connect(actPrint, &QAction::triggered, this, &TfrmDataView::actPrintExecute);
    connect(actOpen, &QAction::triggered, this, &TfrmDataView::actOpenExecute);
    connect(actSave, &QAction::triggered, this, &TfrmDataView::actSaveExecute);
    connect(actExport, &QAction::triggered, this, &TfrmDataView::actExportExecute);
    connect(actClear, &QAction::triggered, this, &TfrmDataView::actClearExecute);

    OpenDialog = new TFileDialog(TFileDialog::TKind::Open, this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    // These are only the starting values. ChooseFileToWrite sets the save dialog's extension and
    // filter again for "ane" or "xls" on each call.
    OpenDialog->DefaultExt = QStringLiteral("*.ane");
    OpenDialog->Filter = QStringLiteral("*.ane|*.ane");
    SaveDialog = new TFileDialog(TFileDialog::TKind::Save, this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->DefaultExt = QStringLiteral("*.ane");
    SaveDialog->Filter = QStringLiteral("*.ane|*.ane");

    PrintDBGridEh = new TGridPrinter(this);
    PrintDBGridEh->setObjectName(QStringLiteral("PrintDBGridEh"));
    // The printer lays out this grid, and the preview shows it.
    PrintDBGridEh->SetDBGridEh(dbgData);
    // The title's %[DataTitle] is replaced with the text set in SetPrintTexts.
    PrintDBGridEh->SetBeforeGridText(QString::fromUtf8(kPrintTitle));
    // A printing error is shown as a stop message box, like a file error.
    PrintDBGridEh->SetOnError([this](const QString &message) { ShowFileError(message); });
}
