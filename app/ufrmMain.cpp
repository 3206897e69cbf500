#include "ufrmMain.h"

#include "AlignHelper.h"
#include "FormFactory.h"
#include "HidBackend.h"
#include "HidController.h"
#include "MenuText.h"
#include "PrintSetup.h"
#include "PropertyAdapter.h"
#include "StatusBar.h"
#include "uModule.h"
#include "uOption.h"
#include "uPictureControl.h"
#include "ufrmAbout.h"
#include "ufrmBaseDataView.h"
#include "ufrmConfig.h"
#include "ufrmDataView.h"
#include "ufrmHelp.h"
#include "ufrmImport.h"
#include "ufrmRealTimeMeasure.h"

#include <QAction>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWindow>

namespace {

const QColor kDisconnectedColor(255, 0, 0);
const QColor kConnectedColor(0, 0x80, 0);
constexpr int kStatusTextLeft = 5;

} // namespace

TfrmMain::TfrmMain(QWidget *owner) : TfrmBusiness(owner)
{
    BuildLayout();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate(QObject *sender)
{
    TfrmBusiness::FormCreate(sender);
    FTitle = QStringLiteral("Quorvel");
    FRequiredModuleTab = true;
    pcModules->hide();
    AlignHelper::SetAlign(pcModules, alClient);
    BuildLanguageMenu();
    InitMainWindow();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmMain::InitMainWindow()
{
    setWindowTitle(FTitle);
    SetColor(Qt::white);
    LoadConfig();
    SetStatusTag(0);
    StatusBar->SetPanelText(
            0, GetLanguageText(QStringLiteral("String.Disconnected"), QStringLiteral("Disconnected")));
}

void TfrmMain::FormCloseQuery(QObject *sender, bool &canClose)
{
    TfrmBusiness::FormCloseQuery(sender, canClose);
    // The modules are freed with the main window, which stops their work:
    // a measurement or import asks first, unless Exit has asked already.
    if (canClose && !FModulesAgreed)
        canClose = ModulesCloseQuery();
}

void TfrmMain::FormShow(QObject *sender)
{
    TfrmBusiness::FormShow(sender);
    // A window that is already closing (a quit of the desktop session, say)
    // takes the window system's close box as agreed before the window hears
    // of it: the native window itself refuses it while a question is open.
    if (QWindow *window = windowHandle())
        window->installEventFilter(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    imgClient->move(pnlClient->width() - imgClient->width(), pnlClient->height() - imgClient->height());
    AlignHelper::SetAnchors(imgClient, akRight | akBottom);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && FAskingToClose && watched == windowHandle()) {
        event->ignore();
        return true;
    }
    return TfrmBusiness::eventFilter(watched, event);
}

void TfrmMain::FormDestroy(QObject *sender)
{
    try {
        SaveLanguage();
    } catch (...) {
        // The modules still stop their work and go with the window.
        ClearModules();
        TfrmBusiness::FormDestroy(sender);
        throw;
    }
    ClearModules();
    TfrmBusiness::FormDestroy(sender);
}

TOption *TfrmMain::GetOption()
{
    if (!FOption)
        FOption = TOption::Create();
    return FOption;
}

// ---- presence of the instrument ----------------------------------------------

bool TfrmMain::IsInstrument(const HidDeviceInfo *device)
{
    return device && device->VendorID == GetOption()->VID() && device->ProductID == GetOption()->PID();
}

void TfrmMain::JvHidDeviceControllerTestArrival(const HidDeviceInfo *device)
{
    if (IsInstrument(device))
        FHasDevice = true;
}

void TfrmMain::JvHidDeviceControllerTestRemoval(const HidDeviceInfo *device)
{
    if (!IsInstrument(device))
        return;
    // Another instrument that is still attached keeps the status connected,
    // as the link goes on reading it.
    FHasDevice = false;
    for (int index = 0; index < JvHidDeviceControllerTest->Count(); ++index) {
        if (IsInstrument(&JvHidDeviceControllerTest->DeviceInfo(index)))
            FHasDevice = true;
    }
}

void TfrmMain::StatusBarDrawPanel(TStatusBar *statusBar, int panel, const QRect &rect, QPainter &canvas)
{
    if (panel != 0)
        return;
    canvas.setPen(StatusTag() == 0 ? kDisconnectedColor : kConnectedColor);
    const QFontMetrics metrics = canvas.fontMetrics();
    const int height = metrics.height();
    canvas.setClipRect(rect);
    canvas.drawText(kStatusTextLeft, rect.top() + (rect.height() - height) / 2 + metrics.ascent(),
                    statusBar->PanelText(panel));
}

int TfrmMain::StatusTag() const
{
    return PropertyAdapter::GetValue(PropertyAdapter::Target(StatusBar), QStringLiteral("Tag")).toInt();
}

void TfrmMain::SetStatusTag(int value)
{
    if (StatusTag() == value)
        return;
    PropertyAdapter::SetValue(PropertyAdapter::Target(StatusBar), QStringLiteral("Tag"), value);
    StatusBar->update();
}

// ---- actions ---------------------------------------------------------------------

void TfrmMain::RouteToActiveModule(const std::function<void(TfrmBaseDataView *window)> &operation)
{
    TModule *module = GetActiveModule();
    if (!module)
        return;
    auto *window = qobject_cast<TfrmBaseDataView *>(module->Module());
    if (!window || window->Busy() || window->IsEmpty())
        return;
    operation(window);
}

void TfrmMain::actRealTimeMeasureExecute(QObject *)
{
    OpenModule(actRealTimeMeasure->objectName(), &TfrmBase::CreateInstance<TfrmRealTimeMeasure>, 0,
               QString());
}

void TfrmMain::actImportExecute(QObject *)
{
    OpenModule(actImport->objectName(), &TfrmBase::CreateInstance<TfrmImport>, 1, QString());
}

void TfrmMain::actOpenExecute(QObject *)
{
    TModule *module =
            OpenModule(actOpen->objectName(), &TfrmBase::CreateInstance<TfrmDataView>, 2, QString());
    const QPointer<TfrmBusiness> window = module->Module();
    // The data view is drawn before the dialog covers it.
    QCoreApplication::processEvents();
    auto *view = qobject_cast<TfrmDataView *>(window.data());
    if (view && !view->Busy())
        view->OpenData();
}

void TfrmMain::actSaveExecute(QObject *)
{
    RouteToActiveModule([](TfrmBaseDataView *window) { window->SaveData(); });
}

void TfrmMain::actExportExecute(QObject *)
{
    RouteToActiveModule([](TfrmBaseDataView *window) { window->ExportData(); });
}

void TfrmMain::actPrintExecute(QObject *)
{
    RouteToActiveModule([](TfrmBaseDataView *window) { window->PrintData(); });
}

void TfrmMain::actPrintSetupExecute(QObject *)
{
    // What the set-up dialog answers is not needed: jobs start from the
    // set-up whatever it holds. The dialog is titled as the menu item.
    PrintSetup::Edit(this, MenuText::WithoutAccelerator(actPrintSetup->text()));
}

void TfrmMain::actCloseExecute(QObject *)
{
    TModule *module = GetActiveModule();
    if (!module || !module->Module()) {
        CloseModule(module); // no window left to ask
        return;
    }
    const QPointer<TfrmBusiness> window = module->Module();
    // The question runs events, which may close modules: the module is
    // found again by its window.
    if (ModuleCloseQuery(window) && window)
        CloseModule(FindModuleByForm(window));
}

void TfrmMain::actExitExecute(QObject *)
{
    // The module windows are asked before the main window starts to close,
    // not from its close handling: while a window is inside close(), Qt lets
    // the window system's close box through to it, past a modal question,
    // and takes that close as agreed at once, which would end the program
    // with nobody's Yes.
    const FormFactory::THandlingScope handling(this);
    if (!ModulesCloseQuery())
        return;
    const QScopedValueRollback<bool> agreed(FModulesAgreed, true);
    close();
}

void TfrmMain::actConfigExecute(QObject *)
{
    ShowDialog(&TfrmBase::CreateInstance<TfrmConfig>, QString());
}

void TfrmMain::actAboutExecute(QObject *)
{
    ShowDialog(&TfrmBase::CreateInstance<TfrmAbout>, QString());
}

void TfrmMain::actHelpExecute(QObject *)
{
    ShowDialog(&TfrmBase::CreateInstance<TfrmHelp>, QString());
}

bool TfrmMain::ShowDialog(TFormClass dialogClass, const QString &initParams)
{
    TfrmBase *dialog = dialogClass(this, nullptr);
    int result = mrNone;
    try {
        if (auto *business = qobject_cast<TfrmBusinessBase *>(dialog))
            business->SetInitParams(initParams);
        result = dialog->ShowModal();
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
    return result == mrOk;
}

void TfrmMain::ActionListUpdate(QAction *, bool &)
{
    const int open = static_cast<int>(GetModuleList().size());
    actClose->setEnabled(open > 0);
    actCloseAll->setEnabled(actClose->isEnabled());

    bool connected = false;
    bool ok = false;
    const QString closeText = GetLanguageText(QStringLiteral("String.Close"), QStringLiteral("Close"));
    const QString closeAllText =
            GetLanguageText(QStringLiteral("String.CloseAll"), QStringLiteral("Close all"));
    TModule *module = GetActiveModule();
    if (module) {
        auto *window = qobject_cast<TfrmBaseDataView *>(module->Module());
        ok = window && !window->Busy() && !window->IsEmpty();
        actClose->setText(closeText + QStringLiteral(" - ") + module->Title());
        actCloseAll->setText(QStringLiteral("%1(%2)").arg(closeAllText).arg(open));
        connected = window && window->Connected();
    } else {
        actClose->setText(closeText);
        actCloseAll->setText(closeAllText);
    }

    const QString connectedText =
            GetLanguageText(QStringLiteral("String.Connected"), QStringLiteral("Connected"));
    if (!FHasDevice) {
        SetStatusTag(0);
        StatusBar->SetPanelText(
                0, GetLanguageText(QStringLiteral("String.Disconnected"), QStringLiteral("Disconnected")));
    } else if (connected) {
        SetStatusTag(2);
        StatusBar->SetPanelText(0, module->Title() + u' ' + connectedText);
    } else {
        SetStatusTag(1);
        StatusBar->SetPanelText(0, connectedText);
    }

    actSave->setEnabled(ok);
    actExport->setEnabled(ok);
    actPrint->setEnabled(ok);
}
