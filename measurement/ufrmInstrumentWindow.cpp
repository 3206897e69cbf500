/*
 * Shared behaviour of the instrument windows: the embedded data view is created on first use and
 * kept in a QPointer, and the data-window operations (save, export, clear, print) are passed to it
 * or do nothing without it. Busy combines the subclass's Working with the view's own busy state.
 * Claiming the instrument turns each refusal into a stop-icon message. The close query and the row
 * actions use that busy state.
 */
#include "ufrmInstrumentWindow.h"

#include "DialogProvider.h"
#include "uPublic.h"
#include "ufrmDataView.h"

#include <QAction>

TfrmInstrumentWindow::TfrmInstrumentWindow(QWidget *owner, TMessages messages)
    : TfrmBaseDataView(owner), FMessages(std::move(messages))
{ }

TfrmInstrumentWindow::~TfrmInstrumentWindow() = default;

TfrmDataView *TfrmInstrumentWindow::GetDataView()
{
    // The view is created lazily, so DataViewIfAny returns null until something has asked for it;
    // the QPointer also becomes null if the view is freed elsewhere.
    if (!FDataView)
        FDataView = TfrmBase::Create<TfrmDataView>(this, this);
    return FDataView;
}

TfrmDataView *TfrmInstrumentWindow::DataViewIfAny() const
{
    return FDataView;
}

bool TfrmInstrumentWindow::ClaimInstrument(THidDeviceAccess::ReadDataEvent handler)
{
    // Each refusal shows the language text if one exists, or the built-in text given to the
    // constructor, and then returns false.
    switch (FInstrument.Claim(std::move(handler))) {
    case TInstrumentUse::crClaimed:
        return true;
    case TInstrumentUse::crDisconnected:
        TPublicHelper::MessageBox(
                GetLanguageText(QStringLiteral("Message.HidDisconnected"), FMessages.HidDisconnected),
                MessageBoxFlags::MB_ICONSTOP);
        return false;
    case TInstrumentUse::crBusy:
        TPublicHelper::MessageBox(GetLanguageText(QStringLiteral("Message.HidBusy"), FMessages.HidBusy),
                                  MessageBoxFlags::MB_ICONSTOP);
        return false;
    }
    // This is reached only for a result outside the three handled cases.
    return false;
}

bool TfrmInstrumentWindow::GetBusy() const
{
    // With no view, only the window's own work counts as busy.
    return Working() || (FDataView && FDataView->Busy());
}

bool TfrmInstrumentWindow::GetIsEmpty() const
{
    // A window with no data view counts as empty.
    return !FDataView || FDataView->IsEmpty();
}

bool TfrmInstrumentWindow::CheckBusy()
{
    const bool busy = TfrmBaseDataView::CheckBusy();
    if (busy) {
        // The window's own work takes priority for the message; only when it is idle does the view
        // explain its own busy state.
        if (Working())
            TPublicHelper::MessageBox(GetLanguageText(FMessages.IsRuningKey, FMessages.IsRuning),
                                      MessageBoxFlags::MB_ICONWARNING);
        else if (FDataView)
            FDataView->CheckBusy();
    }
    return busy;
}

// Both functions return an empty string whether or not a view saves or exports.
QString TfrmInstrumentWindow::SaveData()
{
    if (FDataView)
        FDataView->SaveData();
    return QString();
}

QString TfrmInstrumentWindow::ExportData()
{
    if (FDataView)
        FDataView->ExportData();
    return QString();
}

void TfrmInstrumentWindow::ClearData()
{
    if (FDataView)
        FDataView->ClearData();
}

void TfrmInstrumentWindow::PrintData()
{
    if (FDataView)
        FDataView->PrintData();
}

void TfrmInstrumentWindow::FormCloseQuery(QObject *, bool &canClose)
{
    // An idle window closes without asking; a busy one closes only when the user answers Yes.
    canClose = !Busy();
    if (!canClose)
        canClose = TPublicHelper::MessageBox(GetLanguageText(QStringLiteral("Message.BusyClosePrompt"),
                                                             FMessages.BusyClosePrompt),
                                             MessageBoxFlags::MB_YESNO | MessageBoxFlags::MB_ICONWARNING) ==
                   MessageBoxFlags::IDYES;
}

void TfrmInstrumentWindow::actSaveExecute(QObject *)
{
    if (FDataView)
        FDataView->SaveData();
}

void TfrmInstrumentWindow::UpdateRowActions(QAction *clear, QAction *save)
{
    // Both actions are enabled only when a view exists, nothing is busy and there are rows.
    const bool canChange = FDataView && !Busy() && !IsEmpty();
    clear->setEnabled(canChange);
    save->setEnabled(canChange);
}
