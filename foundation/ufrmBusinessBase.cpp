/*
 * Stores the window mode and the parameter text, and passes each change on to its hook; the base
 * hooks do nothing.
 */
#include "ufrmBusinessBase.h"

TfrmBusinessBase::TfrmBusinessBase(QWidget *owner) : TfrmBase(owner)
{
    setWindowTitle(QStringLiteral("frmBusinessBase"));
}

void TfrmBusinessBase::SetFormModel(TDataFormMode value)
{
    if (value == FFormModel)
        return;
    FFormModel = value;
    FormModelChanged();
}

void TfrmBusinessBase::SetInitParams(const QString &value)
{
    FInitParams = value;
    InitParamsChanged();
}

void TfrmBusinessBase::FormModelChanged() {}

void TfrmBusinessBase::InitParamsChanged() {}

void TfrmBusinessBase::FormCreate(QObject *sender)
{
    TfrmBase::FormCreate(sender);
    // Every new window is put in edit mode before the derived creation handlers run.
    SetFormModel(dfmEdit);
}
