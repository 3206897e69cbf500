// The main window's module windows: opening, activation order, tabs,
// closing.
#include "ufrmMain.h"

#include "AlignHelper.h"
#include "Exception.h"
#include "FormFactory.h"
#include "TabSheet.h"
#include "uCommon.h"
#include "uModule.h"
#include "uPictureControl.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <utility>

namespace {

// Init params are read as items like name=value joined by ";".
const QString kItemSep = QStringLiteral(";");
const QString kValueSep = QStringLiteral("=");

// The first child control of a tab sheet or panel: the module window docked
// into it.
QWidget *FirstControl(QWidget *parent)
{
    if (!parent)
        return nullptr;
    const QList<QWidget *> controls = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return controls.isEmpty() ? nullptr : controls.constFirst();
}

} // namespace

// Created on first use; GetModuleList below works the same way.
TfrmMain::TModules &TfrmMain::GetModules()
{
    if (!FModules)
        FModules = std::make_unique<TModules>();
    return *FModules;
}

QList<TModule *> &TfrmMain::GetModuleList()
{
    if (!FModuleList)
        FModuleList = std::make_unique<QList<TModule *>>();
    return *FModuleList;
}

// A name already open is activated and returned without calling formClass, so imageIndex and
// initParams of this call are ignored.
TModule *TfrmMain::OpenModule(const QString &moduleName, TFormClass formClass, int imageIndex,
                              const QString &initParams)
{
    TModules &modules = GetModules();
    if (const auto found = modules.find(moduleName); found != modules.end()) {
        ActivateModule(found->second.get());
        return found->second.get();
    }
    auto module = std::make_unique<TModule>();
    module->SetName(moduleName);
    TTabSheet *sheet = nullptr;
    TfrmBase *made = nullptr;
    try {
        // With tabs, a new sheet is both owner and parent of the window. Without tabs, the main
        // window owns it and it sits on pnlClient.
        if (FRequiredModuleTab) {
            sheet = NewModuleTab();
            made = formClass(sheet, sheet);
        } else {
            made = formClass(this, pnlClient);
        }
    } catch (...) {
        // When the window cannot be made, the sheet made for it is freed and the exception passes
        // on.
        FormFactory::FreeForm(sheet);
        throw;
    }
    auto *window = qobject_cast<TfrmBusiness *>(made);
    // A form that is not a TfrmBusiness is freed together with its sheet. The unregistered module
    // is dropped and an Exception is thrown.
    if (!window) {
        if (made)
            made->Free();
        FormFactory::FreeForm(sheet);
        throw Exception(QStringLiteral("A module window must be a business window"));
    }
    module->SetModule(window);
    // When the window closes itself, ModuleFormClosed finds its module and closes it.
    window->SetFreeMainFormRef([this](QObject *sender) { ModuleFormClosed(sender); });
    module->SetImageIndex(imageIndex);
    module->SetInitParams(initParams);
    window->SetInitParams(module->InitParams());
    if (module->Title().isEmpty())
        module->SetTitle(window->Caption());
    if (sheet)
        sheet->SetCaption(module->Title());
    TModule *opened = module.get();
    // The module is registered only once its window is set up, so a failure above leaves the
    // registry unchanged.
    modules.emplace(moduleName, std::move(module));
    ActivateModule(opened);
    return opened;
}

TTabSheet *TfrmMain::NewModuleTab()
{
    auto *sheet = new TTabSheet(this);
    sheet->SetPageControl(pcModules);
    return sheet;
}

void TfrmMain::ActivateModule(TModule *module)
{
    if (!module)
        return;
    TouchModule(module);
    module->Show();
    ShowModuleTab(module);
}

// Keeps each module once, latest last. For example, touching A in [A, B, C] gives [B, C, A].
void TfrmMain::TouchModule(TModule *module)
{
    QList<TModule *> &list = GetModuleList();
    list.removeAll(module);
    list.append(module);
}

void TfrmMain::ShowModuleTab(TModule *module)
{
    // The call does nothing unless the window sits directly on one of pcModules' sheets, so
    // without tabs it returns here. Otherwise it also shows the tabs again after ResetModuleArea
    // hid them.
    if (!module || !module->Module())
        return;
    QWidget *parent = module->Module()->parentWidget();
    const int index = parent ? pcModules->indexOf(parent) : -1;
    if (index < 0)
        return;
    pcModules->setCurrentIndex(index);
    if (pcModules->isHidden())
        pcModules->show();
}

TModule *TfrmMain::FindModuleByForm(QWidget *control)
{
    for (TModule *module : GetModuleList()) {
        if (module->Module() && module->Module() == control)
            return module;
    }
    return nullptr;
}

TModule *TfrmMain::GetActiveModule()
{
    // With tabs, the active module is the one whose window fills the current sheet, which may be
    // none. Otherwise it is the module activated last.
    if (FRequiredModuleTab && pcModules->count() > 0) {
        if (QWidget *first = FirstControl(pcModules->currentWidget()))
            return FindModuleByForm(first);
    }
    const QList<TModule *> &list = GetModuleList();
    return list.isEmpty() ? nullptr : list.constLast();
}

void TfrmMain::CloseModule(TModule *module)
{
    if (!module)
        return;
    QWidget *sheet = nullptr;
    // The sheet is found while the window still exists, because the module and its window are
    // freed below.
    if (module->Module()) {
        QWidget *parent = module->Module()->parentWidget();
        if (parent && pcModules->indexOf(parent) >= 0)
            sheet = parent;
    }
    GetModuleList().removeAll(module);
    TModules &modules = GetModules();
    if (auto found = modules.find(module->Name()); found != modules.end()) {
        // Out of the registry first, then freed with its window.
        std::unique_ptr<TModule> closing = std::move(found->second);
        modules.erase(found);
        closing.reset();
    }
    // With nothing left, ResetModuleArea frees every sheet, this one included. Otherwise the
    // last-activated module becomes current before this sheet goes.
    if (GetModuleList().isEmpty()) {
        ResetModuleArea();
        return;
    }
    ActivateModule(GetModuleList().constLast());
    FreeModuleTab(sheet);
}

void TfrmMain::ClearModules()
{
    // The registry is detached and the list emptied before any module is freed.
    std::unique_ptr<TModules> closing = std::move(FModules);
    if (FModuleList)
        FModuleList->clear();
    closing.reset();
}

void TfrmMain::ResetModuleArea()
{
    // Hiding the tabs lets the client picture show, and the title returns to FTitle.
    FreeModuleTabs();
    pcModules->hide();
    setWindowTitle(FTitle);
}

bool TfrmMain::AskModulesToClose(const std::function<TfrmBusiness *()> &nextWindow)
{
    // One close at a time: a question runs an event loop, in which timers,
    // other windows or the window system may ask for another close.
    if (FAskingToClose)
        return false;
    // FAskingToClose goes back to false on every way out.
    const QScopedValueRollback<bool> asking(FAskingToClose, true);
    // Nor is the main window freed before the asking has returned.
    const FormFactory::THandlingScope handling(this);
    // A null window ends the asking with agreement.
    while (TfrmBusiness *window = nextWindow()) {
        if (!window->CloseQuery())
            return false;
    }
    return true;
}

bool TfrmMain::ModuleCloseQuery(TfrmBusiness *window)
{
    // Yields the window once, then null. QPointer turns a window freed before the asking into
    // null, which counts as agreement.
    QPointer<TfrmBusiness> next(window);
    return AskModulesToClose([&next]() -> TfrmBusiness * { return std::exchange(next, nullptr); });
}

bool TfrmMain::ModulesCloseQuery()
{
    // Every window open at the time is asked once, also one opened while an
    // earlier question was open; guarded, so that a window freed meanwhile
    // is neither asked nor mistaken for a new one at its address.
    QList<QPointer<TfrmBusiness>> asked;
    return AskModulesToClose([this, &asked]() -> TfrmBusiness * {
        // The whole list is scanned on each call, so a module opened during an earlier question is
        // also reached.
        for (TModule *module : std::as_const(GetModuleList())) {
            TfrmBusiness *window = module->Module();
            if (window && !asked.contains(window)) {
                asked.append(window);
                return window;
            }
        }
        return nullptr;
    });
}

void TfrmMain::actCloseAllExecute(QObject *)
{
    // Only when every window agrees are all modules freed, without asking them again, and then the
    // tabs are reset.
    if (!ModulesCloseQuery())
        return;
    ClearModules();
    ResetModuleArea();
}

void TfrmMain::FreeModuleTabs()
{
    // Walks backwards, since removing a tab shifts the indices after it.
    for (int index = pcModules->count() - 1; index >= 0; --index)
        FreeModuleTab(pcModules->widget(index));
}

void TfrmMain::FreeModuleTab(QWidget *sheet)
{
    if (!sheet)
        return;
    // The sheet leaves the tabs at once; a module window still inside it
    // that closed itself is freed with it once its close handling returns.
    pcModules->removeTab(pcModules->indexOf(sheet));
    FormFactory::FreeForm(sheet);
}

void TfrmMain::pcModulesChange()
{
    // A tab change does not reorder the activation list; it only makes sure the tabs are visible.
    ShowModuleTab(GetActiveModule());
}

void TfrmMain::pcModulesClose(int index)
{
    // The close button acts on the active tab; the one clicked becomes it.
    pcModules->setCurrentIndex(index);
    actClose->trigger();
}

void TfrmMain::ModuleFormClosed(QObject *sender)
{
    // Only the first module with this window is closed; a window of no module is ignored.
    for (TModule *module : GetModuleList()) {
        if (module->Module() == sender) {
            CloseModule(module);
            return;
        }
    }
}

TModule *TfrmMain::GetModule(const QString &moduleName)
{
    // Names match exactly, since the registry is a std::map keyed on QString.
    if (!FModules)
        return nullptr;
    const auto found = FModules->find(moduleName);
    return found == FModules->end() ? nullptr : found->second.get();
}

// The class name is compared case-insensitively. With empty initParams, the first match in name
// order is returned.
TModule *TfrmMain::GetModuleByClassName(const QString &className, const QString &initParams)
{
    if (!FModules)
        return nullptr;
    TModule *result = nullptr;
    for (const auto &[name, module] : *FModules) {
        const TfrmBusiness *window = module->Module();
        if (!window ||
            QString::fromLatin1(window->metaObject()->className()).compare(className, Qt::CaseInsensitive) !=
                    0)
            continue;
        if (initParams.isEmpty())
            return module.get();
        // When initParams are given, a module without init params of its own never matches.
        if (module->InitParams().isEmpty())
            continue;
        const int items = uCommon::SubStrCount(initParams, kItemSep, false) + 1;
        for (int index = 0; index < items; ++index) {
            const QString item = uCommon::GetItem(initParams, index, kItemSep, false, QString());
            const qsizetype equals = item.indexOf(kValueSep);
            const QString itemName = equals < 0 ? QString() : item.left(equals);
            const QString itemValue = equals < 0 ? QString() : item.mid(equals + 1);
            const QString value =
                    uCommon::GetParamValue(module->InitParams(), itemName, true, kItemSep, kValueSep);
            // One matching item is enough. The break leaves only the inner loop and the outer loop
            // goes on, so the last matching module in name order is returned.
            if (value.compare(itemValue, Qt::CaseInsensitive) == 0) {
                result = module.get();
                break;
            }
        }
    }
    return result;
}
