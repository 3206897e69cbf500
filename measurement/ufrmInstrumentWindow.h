#pragma once

#include "uInstrumentUse.h"

#include "ufrmBaseDataView.h"
#include <QPointer>

class QAction;
class TfrmDataView;

// What the live measurement and the record import windows share: the
// embedded data view that holds their rows and takes the data window's
// operations, the window's use of the instrument, and the busy guards
// around their own work (measuring, importing).
class TfrmInstrumentWindow : public TfrmBaseDataView
{
    Q_OBJECT

public:
    // The built-in texts of the window's messages.
    struct TMessages
    {
        QString HidDisconnected;
        QString HidBusy;
        QString IsRuning; // key given separately: the window's own work refuses another operation
        QString IsRuningKey;
        QString BusyClosePrompt;
    };

    TfrmInstrumentWindow(QWidget *owner, TMessages messages);
    ~TfrmInstrumentWindow() override;

    bool CheckBusy() override;
    QString SaveData() override;
    QString ExportData() override;
    void ClearData() override;
    void PrintData() override;

    // Asks whether to close while the window is busy; Yes lets it close.
    void FormCloseQuery(QObject *sender, bool &canClose) override;
    void actSaveExecute(QObject *sender);

protected:
    // The window's own work runs (measuring, importing, decoding).
    virtual bool Working() const = 0;

    bool GetBusy() const override;
    bool GetIsEmpty() const override;

    TfrmDataView *GetDataView();
    TfrmDataView *DataViewIfAny() const;
    TInstrumentUse &Instrument() { return FInstrument; }
    // Claims the instrument for `handler`; false after a message when it is
    // missing or another window uses it.
    bool ClaimInstrument(THidDeviceAccess::ReadDataEvent handler);
    // Clear and Save: only with rows and nothing running.
    void UpdateRowActions(QAction *clear, QAction *save);

private:
    TMessages FMessages;
    QPointer<TfrmDataView> FDataView;
    TInstrumentUse FInstrument;
};
