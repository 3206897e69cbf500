#pragma once

#include "ufrmInstrumentWindow.h"

#include <QList>

#include <memory>

class QAction;
class QFrame;
class QPushButton;
class QTimer;
class QToolButton;
class TChart;
class TFastLineSeries;
class TIdleUpdate;
class TSplitter;

// The record import window: downloads the records stored in the instrument.
// Start sends the stored-records request once; the reports that follow are
// collected while the progress bar advances; after 10 quiet timer ticks the
// records are decoded, charted on two index charts (speed in m/s,
// temperature in degrees Celsius) and appended as rows to the embedded data
// view.
class TfrmImport : public TfrmInstrumentWindow
{
    Q_OBJECT

public:
    explicit TfrmImport(QWidget *owner = nullptr);
    ~TfrmImport() override;

    // True when the window imports afterwards (also when it already did);
    // false, after a message, without the instrument, while another window
    // uses it or while the last import is still being decoded.
    bool Start();
    void Stop();
    bool Importing() const;

    // Event handlers of the design.
    void FormCloseQuery(QObject *sender, bool &canClose) override;
    void ImportTimerTimer(QObject *sender);
    void ActionList1Update(QAction *action, bool &handled);
    void actStartExecute(QObject *sender);
    void actClearExecute(QObject *sender);
    void actPrintChartExecute(QObject *sender);
    void actMoveLeftExecute(QObject *sender);
    void actMoveRightExecute(QObject *sender);
    void actZoomAllExecute(QObject *sender);

    // Components of the design.
    QFrame *Panel3 = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClear = nullptr;
    TSplitter *Splitter1 = nullptr;
    QFrame *pnlRight = nullptr;
    QFrame *pnlRightChart1 = nullptr;
    TSplitter *Splitter2 = nullptr;
    QFrame *pnlRightChart2 = nullptr;
    TChart *Chart1 = nullptr;
    TChart *Chart2 = nullptr;
    TFastLineSeries *Series1 = nullptr;
    TFastLineSeries *Series2 = nullptr;
    QFrame *Panel7 = nullptr;
    QToolButton *sbtnPrintChart = nullptr;
    QToolButton *sbtnMoveLeft = nullptr;
    QToolButton *sbtnMoveRight = nullptr;
    QToolButton *sbtnZoomAll = nullptr;
    QObject *ActionList1 = nullptr;
    QAction *actStart = nullptr;
    QAction *actClear = nullptr;
    QAction *actSave = nullptr;
    QAction *actPrintChart = nullptr;
    QAction *actZoomAll = nullptr;
    QAction *actMoveLeft = nullptr;
    QAction *actMoveRight = nullptr;
    QTimer *ImportTimer = nullptr;

protected:
    bool GetConnected() const override;
    bool Working() const override;

    void FormCreate(QObject *sender) override;
    void FormDestroy(QObject *sender) override;

private:
    // ufrmImportDesign.cpp
    void CreateComponents();

    void DoReadData();
    // False when the header refuses the import (after its message and Stop).
    bool CheckHeader();
    void DecodeRecords();
    void DecodeRecord(const QList<int> &stream, int offset);
    void AppendRecordData(const QString &unit, const QString &mode, const QString &area,
                          const QString &temperature, const QString &tempUnit, double meaValue);
    void ShowDataView();
    QList<int> &GetReceive();
    void SetIndexRange(double min, double max);

    int FIdleTime = 0;
    std::unique_ptr<QList<int>> FReceive;
    int FReceiveCount = -1;
    int FTimeOut = 10;
    // The collected records are being decoded: the window counts as busy.
    bool FDecoding = false;

    TIdleUpdate *FActionUpdate = nullptr;
};
