#pragma once

#include "uClientCommon.h"
#include "ufrmBase.h"

// Adds a window mode and a parameter text to the base window, each with a
// hook that derived windows override.
class TfrmBusinessBase : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmBusinessBase(QWidget *owner = nullptr);

    TDataFormMode FormModel() const { return FFormModel; }
    // Runs FormModelChanged only when the mode really changes.
    void SetFormModel(TDataFormMode value);
    const QString &InitParams() const { return FInitParams; }
    // Runs InitParamsChanged on every write, also of the same text.
    void SetInitParams(const QString &value);

protected:
    virtual void FormModelChanged();
    virtual void InitParamsChanged();
    void FormCreate(QObject *sender) override;

private:
    TDataFormMode FFormModel = dfmDefault;
    QString FInitParams;
};
