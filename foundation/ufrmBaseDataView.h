#pragma once

#include "ufrmBusiness.h"

class TOption;

// The common interface of the windows that hold readings (the data view, the
// live measurement and the record import windows), through which the main
// window and the instrument windows drive them. The base does no work with
// readings: not connected, not busy, empty, and every operation neutral.
class TfrmBaseDataView : public TfrmBusiness
{
    Q_OBJECT
    Q_PROPERTY(bool Connected READ Connected)
    Q_PROPERTY(bool Busy READ Busy)
    Q_PROPERTY(bool IsEmpty READ IsEmpty)

public:
    explicit TfrmBaseDataView(QWidget *owner = nullptr);
    ~TfrmBaseDataView() override;

    bool Connected() const { return GetConnected(); }
    bool Busy() const { return GetBusy(); }
    bool IsEmpty() const { return GetIsEmpty(); }

    // True when a running operation refuses the requested one; overrides
    // warn the user about it.
    virtual bool CheckBusy();
    // The chosen file name, '' when none was written.
    virtual QString SaveData();
    virtual QString ExportData();
    virtual void ClearData();
    virtual void PrintData();

    // The window's options reference, taken on first use and released (which
    // writes Config.ini) when the window is destroyed.
    TOption *GetOption();

protected:
    virtual bool GetConnected() const;
    virtual bool GetBusy() const;
    virtual bool GetIsEmpty() const;

    void FormDestroy(QObject *sender) override;

private:
    TOption *FOption = nullptr;
};
