#pragma once

#include "ufrmBusiness.h"

#include <QList>
#include <QMap>
#include <QTabWidget>
#include <functional>
#include <map>
#include <memory>

class HidController;
struct HidDeviceInfo;
class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QPainter;
class QToolBar;
class QToolButton;
class TIdleUpdate;
class TModule;
class TOption;
class TPictureControl;
class TStatusBar;
class TTabSheet;
class TfrmBaseDataView;

// The main window: menu, tool bar, the module windows in tabs (or stacked on
// the client panel), and a status bar whose first panel tells whether the
// instrument is attached and in use. It opens the live measurement, import
// and data view modules, routes Save, Export and Print to the active one,
// switches the interface language and shows the About, Help and Options
// dialogs.
class TfrmMain : public TfrmBusiness
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *owner = nullptr);
    ~TfrmMain() override;

    // ---- modules (ufrmMainModules.cpp) ----------------------------------
    // Opens the module of that name, or activates it when it is open.
    TModule *OpenModule(const QString &moduleName, TFormClass formClass, int imageIndex,
                        const QString &initParams);
    void ActivateModule(TModule *module);
    void TouchModule(TModule *module);
    void ShowModuleTab(TModule *module);
    TModule *GetActiveModule();
    TModule *FindModuleByForm(QWidget *control);
    // Frees the module and its window without asking it.
    void CloseModule(TModule *module);
    void FreeModuleTabs();
    TTabSheet *NewModuleTab();
    void ModuleFormClosed(QObject *sender);
    // The module opened under exactly this name, or none.
    TModule *GetModule(const QString &moduleName);
    TModule *GetModuleByClassName(const QString &className, const QString &initParams);
    // Open modules, the most recently activated last.
    const QList<TModule *> &ModuleList() { return GetModuleList(); }
    bool RequiredModuleTab() const { return FRequiredModuleTab; }

    // ---- actions and status (ufrmMain.cpp) ------------------------------
    // Shows a dialog modally and frees it; true when it closed with Ok.
    bool ShowDialog(TFormClass dialogClass, const QString &initParams);
    void ActionListUpdate(QAction *action, bool &handled);
    bool HasDevice() const { return FHasDevice; }
    TOption *GetOption();

    // ---- language menu and settings (ufrmMainLanguage.cpp) ---------------
    void BuildLanguageMenu();
    QAction *AddLanguageItem(const QString &itemName, const QString &languageName);
    const QMap<QString, QString> &GetLanguageNames();
    QString LanguageNameOfCaption(const QString &caption);
    void LanguageItemClick(QAction *sender);
    void LoadConfig();
    void SaveLanguage();

    // ---- presence of the instrument ------------------------------------
    void JvHidDeviceControllerTestArrival(const HidDeviceInfo *device);
    void JvHidDeviceControllerTestRemoval(const HidDeviceInfo *device);
    void StatusBarDrawPanel(TStatusBar *statusBar, int panel, const QRect &rect, QPainter &canvas);
    // The state shown by status panel 0: 0 no instrument, 1 instrument
    // attached, 2 attached and the active module talking to it.
    int StatusTag() const;

protected:
    void FormCreate(QObject *sender) override;
    // The program closes only when every module window agrees.
    void FormCloseQuery(QObject *sender, bool &canClose) override;
    void FormShow(QObject *sender) override;
    void FormDestroy(QObject *sender) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using TModules = std::map<QString, std::unique_ptr<TModule>>;

    // Layout (ufrmMainLayout.cpp).
    void BuildLayout();
    void BuildActions();
    void BuildMenu();
    void BuildToolBar();
    void BuildPageControl();
    QAction *NewAction(const char *name, const QString &caption, int imageIndex,
                       void (TfrmMain::*handler)(QObject *sender));
    QAction *AddMenuItem(QMenu *menu, const char *name, QAction *action);

    void InitMainWindow();
    void SetStatusTag(int value);
    bool IsInstrument(const HidDeviceInfo *device);
    TModules &GetModules();
    QList<TModule *> &GetModuleList();
    void ClearModules();
    // Whether the module windows may close: each is asked its own question
    // (FormCloseQuery) in turn; the first that refuses ends the asking.
    bool ModuleCloseQuery(TfrmBusiness *window);
    bool ModulesCloseQuery();
    bool AskModulesToClose(const std::function<TfrmBusiness *()> &nextWindow);
    void ResetModuleArea();
    void FreeModuleTab(QWidget *sheet);
    void RouteToActiveModule(const std::function<void(TfrmBaseDataView *window)> &operation);
    void UpdateTabLook();
    void SetTabPosition(QTabWidget::TabPosition position);

    // Action handlers.
    void actRealTimeMeasureExecute(QObject *sender);
    void actImportExecute(QObject *sender);
    void actOpenExecute(QObject *sender);
    void actSaveExecute(QObject *sender);
    void actExportExecute(QObject *sender);
    void actPrintExecute(QObject *sender);
    void actPrintSetupExecute(QObject *sender);
    void actCloseExecute(QObject *sender);
    void actCloseAllExecute(QObject *sender);
    void actExitExecute(QObject *sender);
    void actConfigExecute(QObject *sender);
    void actAboutExecute(QObject *sender);
    void actHelpExecute(QObject *sender);
    void actDefaultLanguageExecute(QObject *sender);
    void pcModulesChange();
    void pcModulesClose(int index);

    std::unique_ptr<TModules> FModules;
    std::unique_ptr<QList<TModule *>> FModuleList;
    std::unique_ptr<QMap<QString, QString>> FLanguageNames;
    QString FTitle;
    bool FRequiredModuleTab = true;
    bool FHasDevice = false;
    TOption *FOption = nullptr; // taken on first need and kept for good
    bool FShownOnce = false;
    // A close question of a module window is open.
    bool FAskingToClose = false;
    // Exit closes the main window after every module window agreed.
    bool FModulesAgreed = false;

    // Components.
    QMenuBar *MainMenu;
    QMenu *mniFile;
    QMenu *mniOption;
    QMenu *mniLanguage;
    QMenu *mniHelp;
    QAction *mniDefaultLanguage;
    QActionGroup *FLanguageGroup;
    QToolBar *ToolBar1;
    QWidget *pnlClient;
    TPictureControl *imgClient;
    QTabWidget *pcModules;
    QToolButton *FTabListButton;
    TStatusBar *StatusBar;
    QObject *ActionList;
    HidController *JvHidDeviceControllerTest;
    TIdleUpdate *FActionUpdate;

    QAction *actRealTimeMeasure;
    QAction *actImport;
    QAction *actOpen;
    QAction *actSave;
    QAction *actExport;
    QAction *actPrint;
    QAction *actPrintSetup;
    QAction *actClose;
    QAction *actCloseAll;
    QAction *actExit;
    QAction *actConfig;
    QAction *actAbout;
    QAction *actHelp;
    QAction *actDefaultLanguage;
};
