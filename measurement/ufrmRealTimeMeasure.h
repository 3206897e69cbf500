#pragma once

#include "DateTime.h"
#include "uAnemometerProtocol.h"
#include "ufrmInstrumentWindow.h"

#include <functional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class TChart;
class TFastLineSeries;
class TIdleUpdate;
class TLEDFontNum;
class TSplitter;

// The live measurement window: once a second it asks the instrument for its
// current reading, shows every answer in two seven-segment displays with mode,
// unit, scale and indicator labels, draws it on the time charts and appends
// every accepted reading as a row to its embedded data view.
class TfrmRealTimeMeasure : public TfrmInstrumentWindow
{
    Q_OBJECT

public:
    explicit TfrmRealTimeMeasure(QWidget *owner = nullptr);
    ~TfrmRealTimeMeasure() override;

    // True when the window measures afterwards (also when it already did);
    // false, after a message, without the instrument or while another window
    // uses it.
    bool Start();
    void Stop();
    bool Measuring() const;

    // The clock that stamps each answer's arrival, the time of its chart
    // points; the local time unless a test sets its own.
    void SetClock(std::function<TDateTime()> clock);

    // Event handlers of the design.
    void MeasureTimerTimer(QObject *sender);
    void ActionList1Update(QAction *action, bool &handled);
    void actStartExecute(QObject *sender);
    void actStopExecute(QObject *sender);
    void actClearExecute(QObject *sender);
    void actPrintChartExecute(QObject *sender);
    void actMoveLeftExecute(QObject *sender);
    void actMoveRightExecute(QObject *sender);
    void actZoomAllExecute(QObject *sender);

    // Components of the design.
    QFrame *pnlBottom = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnStop = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClear = nullptr;
    QFrame *pnlLeft = nullptr;
    TSplitter *Splitter1 = nullptr;
    QFrame *pnlLeftTop = nullptr;
    TLEDFontNum *LEDFontNum1 = nullptr;
    TLEDFontNum *LEDFontNum2 = nullptr;
    QLabel *VELL = nullptr;
    QLabel *FLOWL = nullptr;
    QLabel *LHold = nullptr;
    QLabel *MSL = nullptr;
    QLabel *KMHL = nullptr;
    QLabel *ftminl = nullptr;
    QLabel *knotsl = nullptr;
    QLabel *mphl = nullptr;
    QLabel *LMin = nullptr;
    QLabel *LMax = nullptr;
    QLabel *XScale = nullptr;
    QLabel *lblTempOrAreaUnit = nullptr;
    QFrame *pnlLeftChart1 = nullptr;
    QFrame *pnlLeftChart2 = nullptr;
    TChart *Chart1 = nullptr;
    TChart *Chart2 = nullptr;
    TChart *Chart3 = nullptr;
    TFastLineSeries *Series1 = nullptr;
    TFastLineSeries *Series2 = nullptr;
    TFastLineSeries *Series3 = nullptr;
    QFrame *pnlLeftBottom = nullptr;
    QToolButton *sbtnPrintChart = nullptr;
    QToolButton *sbtnMoveLeft = nullptr;
    QToolButton *sbtnMoveRight = nullptr;
    QToolButton *sbtnZoomAll = nullptr;
    QCheckBox *chkAutoMoveChart = nullptr;
    QObject *ActionList1 = nullptr;
    QAction *actStart = nullptr;
    QAction *actStop = nullptr;
    QAction *actClear = nullptr;
    QAction *actSave = nullptr;
    QAction *actPrintChart = nullptr;
    QAction *actMoveLeft = nullptr;
    QAction *actMoveRight = nullptr;
    QAction *actZoomAll = nullptr;
    QTimer *MeasureTimer = nullptr;

protected:
    bool GetConnected() const override;
    bool Working() const override;

    void FormCreate(QObject *sender) override;
    void FormDestroy(QObject *sender) override;

private:
    // ufrmRealTimeMeasureDesign.cpp
    void CreateComponents();

    // ufrmRealTimeMeasureCharts.cpp
    void InitCharts();
    void AutoMoveCharts();
    void ResetTimeAxes();
    void ApplyValueAxis(TChart *chart, double lower, double maximum);
    void ApplyFirstPointWindow(TChart *chart, TDateTime firstPoint);

    // ufrmRealTimeMeasureDecode.cpp
    void DoReadData();
    void DecodeVelData(const uAnemometerProtocol::TReading &reading);
    void DecodeFlowData(const uAnemometerProtocol::TReading &reading);
    void AppendVelData(const QString &unit, const QString &temperature, const QString &tempUnit,
                       double meaValue);
    void AppendFlowData(const QString &unit, const QString &area, double meaValue);
    void CentreLEDFontNum1();
    bool RecordsZeroReadings();

    TDateTime FTime = 0;
    TDateTime FMinTime = 0;
    TDateTime FMaxTime = 0;
    TDateTime FMinTime3 = 0;
    TDateTime FMaxTime3 = 0;
    double FMaxWind = 0;
    double FMaxTemp = 0;
    double FMaxFlow = 0;
    int FLEDWidth = 0;

    TIdleUpdate *FActionUpdate = nullptr;
    std::function<TDateTime()> FClock;
};
