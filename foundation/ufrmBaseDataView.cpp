/*
 * Implements the neutral data view: every query and operation does nothing. Its only state is the
 * options reference, which is taken on first use and given back in FormDestroy, or in the
 * destructor when the handlers did not run.
 */
#include "ufrmBaseDataView.h"

#include "uOption.h"

#include <utility>

TfrmBaseDataView::TfrmBaseDataView(QWidget *owner) : TfrmBusiness(owner)
{
    setWindowTitle(QStringLiteral("Base data view"));
}

TfrmBaseDataView::~TfrmBaseDataView()
{
    // A window deleted without its destruction handlers still gives its
    // options reference back; a destructor can only report a failed write.
    if (TOption *option = std::exchange(FOption, nullptr)) {
        try {
            option->Free();
        } catch (const std::exception &error) {
            qWarning("%s", error.what());
        }
    }
}

bool TfrmBaseDataView::CheckBusy()
{
    // This refuses exactly when Busy is true, and the base never reports busy.
    return Busy();
}

QString TfrmBaseDataView::SaveData()
{
    return QString();
}

QString TfrmBaseDataView::ExportData()
{
    return QString();
}

void TfrmBaseDataView::ClearData() {}

void TfrmBaseDataView::PrintData() {}

TOption *TfrmBaseDataView::GetOption()
{
    // The reference is taken once and later calls return it, so a window holds at most one.
    if (!FOption)
        FOption = TOption::Create();
    return FOption;
}

bool TfrmBaseDataView::GetConnected() const
{
    return false;
}

bool TfrmBaseDataView::GetBusy() const
{
    return false;
}

bool TfrmBaseDataView::GetIsEmpty() const
{
    return true;
}

void TfrmBaseDataView::FormDestroy(QObject *sender)
{
    // exchange clears the pointer before Free, so the destructor does not free it a second time.
    if (TOption *option = std::exchange(FOption, nullptr))
        option->Free();
    TfrmBusiness::FormDestroy(sender);
}
