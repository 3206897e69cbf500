#pragma once

#include "ufrmBaseDataView.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <functional>
#include <memory>

class QAction;
class QObject;
class QProgressBar;
class TDBGrid;
class TFileDialog;
class TGridPrinter;
class TReadingGridModel;
class TReadingTable;
class QBrush;

// What the grid tells the cell drawing handler about a cell.
enum TGridDrawStateItem { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = int;

// The data view: readings in an in-memory table, shown one row per reading in
// a grid. It is the stand-alone module that opens "ane" files, and the view
// that the live measurement and import windows embed and append to. Saving,
// opening, export and printing refuse to start while another of them runs.
class TfrmDataView : public TfrmBaseDataView
{
    Q_OBJECT
    Q_PROPERTY(bool Loading READ Loading)
    Q_PROPERTY(bool Saving READ Saving)
    Q_PROPERTY(bool Exporting READ Exporting)
    Q_PROPERTY(int RecordCount READ RecordCount)

public:
    explicit TfrmDataView(QWidget *owner = nullptr);
    ~TfrmDataView() override;

    // Appends one reading and returns its RecNo. Area and temperature are
    // normalised (a number in the locale's form is written back in its
    // shortest form, anything else trimmed); texts longer than their field
    // are cut. The shorter forms stamp the current date and time, and the
    // shortest leaves temperature and its unit empty.
    int AppendData(const QString &AUnit, const QString &AMode, const QString &AArea,
                   const QString &ATemperature, const QString &ATempUnit, const QString &ADate,
                   const QString &ATime, double AMeaValue);
    int AppendData(const QString &AUnit, const QString &AMode, const QString &AArea,
                   const QString &ATemperature, const QString &ATempUnit, double AMeaValue);
    int AppendData(const QString &AUnit, const QString &AMode, const QString &AArea, double AMeaValue);

    // Writes the rows of one group (all rows for -1) to an "ane" file; true
    // when the file was written. A file that was there is replaced only once
    // the new one is complete. Freeing the window meanwhile waits until the
    // save has ended.
    bool SaveData(const QString &FileName, int DataGroupIndex);
    // Reads an "ane" file as a new data group; true when it held a line.
    bool OpenData(const QString &FileName);
    // Asks for a file and reads it; the chosen name, '' when none.
    QString OpenData();
    // Writes the rows of one group (all rows for -1) to a workbook; true when
    // it was written.
    bool ExportData(const QString &FileName, int DataGroupIndex);

    bool CheckBusy() override;
    QString SaveData() override;
    QString ExportData() override;
    void ClearData() override;
    void PrintData() override;

    bool Loading() const { return FLoading; }
    bool Saving() const { return FSaving; }
    bool Exporting() const { return FExporting; }
    int RecordCount() const { return GetRecordCount(); }
    // The twelve row colours of the data groups, made on first use.
    QList<QColor> &GridColors();

    // The bar at the bottom edge; the import window drives it directly.
    QProgressBar *ProgressBar() const { return FProgressBar; }

    // The window's components, for the windows that embed it and for tests.
    TReadingTable *DataSet() const { return cdsData; }
    TDBGrid *Grid() const { return dbgData; }
    TGridPrinter *GridPrinter() const { return PrintDBGridEh; }

protected:
    bool GetBusy() const override;
    bool GetIsEmpty() const override;
    int GetRecordCount() const;

    void FormCreate(QObject *sender) override;
    void FormDestroy(QObject *sender) override;

    void actPrintExecute();
    void actOpenExecute();
    void actSaveExecute();
    void actExportExecute();
    void actClearExecute();
    // Picks the background of a data cell: the colour of its row's group
    // unless the cell is selected.
    void dbgDataDrawColumnCell(int row, TGridDrawState state, QBrush &brush);

private:
    void CreateComponents();
    void CreateDataSetFields();
    void SetPrintTexts();
    void SetColumnTitles();
    // Lets pending events run and moves the progress bar; false when the
    // window was freed meanwhile.
    bool Pump(int position);
    // Runs the work on a thread of its own while events keep running; false
    // when the window was freed meanwhile (the work has ended all the same).
    bool RunWhilePumping(const std::function<void()> &work, int position);
    void ShowFileError(const QString &message);
    // The save dialog for a file of that extension, and the question before
    // an existing file is replaced; the name to write, '' when none.
    QString ChooseFileToWrite(const QString &extension, const QString &promptKey);

    TReadingTable *cdsData = nullptr;
    TReadingGridModel *dsData = nullptr;
    TDBGrid *dbgData = nullptr;
    QProgressBar *FProgressBar = nullptr;
    QObject *ActionList1 = nullptr;
    QAction *actPrint = nullptr;
    QAction *actOpen = nullptr;
    QAction *actSave = nullptr;
    QAction *actExport = nullptr;
    QAction *actClear = nullptr;
    TFileDialog *OpenDialog = nullptr;
    TFileDialog *SaveDialog = nullptr;
    TGridPrinter *PrintDBGridEh = nullptr;

    std::unique_ptr<QList<QColor>> FGridColors;
    int FDataGroupIndex = -1;
    bool FLoading = false;
    bool FSaving = false;
    bool FExporting = false;
};
