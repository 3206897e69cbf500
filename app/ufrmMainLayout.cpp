// The main window's design: actions, menu, tool bar, client panel with its
// picture and module tabs, and the status bar.
#include "ufrmMain.h"

#include "ActionLink.h"
#include "AlignHelper.h"
#include "HidController.h"
#include "IdleUpdate.h"
#include "StatusBar.h"
#include "uErrorReport.h"
#include "uPictureControl.h"
#include "uPictures.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// Fixed height of every tool-bar button.
constexpr int kToolButtonHeight = 30;

} // namespace

void TfrmMain::BuildLayout()
{
    setWindowTitle(QStringLiteral("Quorvel"));
    // The window is shown maximised; where no window manager carries that
    // out (a bare X server), its normal place covers the work area already.
    setGeometry(screen()->availableGeometry());

    // Actions come before the menu and tool bar, which link to them. The menu comes before the
    // tool bar, which is placed below the menu's bottom edge, and the tool bar before pnlClient
    // for the same reason.
    BuildActions();
    BuildMenu();
    BuildToolBar();

    StatusBar = new TStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    // Panel 0 is 250 wide and drawn by StatusBarDrawPanel; it shows the instrument state from
    // StatusTag. Panels 1 and 2 are 150 and 300 wide and drawn normally.
    StatusBar->AddPanel(250, psOwnerDraw);
    StatusBar->AddPanel(150);
    StatusBar->AddPanel(300);
    // Starts at the bottom edge before the bottom alignment takes over.
    StatusBar->move(0, height() - StatusBar->height());
    StatusBar->SetOnDrawPanel([this](TStatusBar *bar, int panel, const QRect &rect, QPainter &canvas) {
        StatusBarDrawPanel(bar, panel, rect, canvas);
    });
    AlignHelper::SetAlign(StatusBar, alBottom);

    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    // Starts just below the tool bar, then fills whatever area the bars leave free.
    pnlClient->move(0, ToolBar1->geometry().bottom() + 1);
    AlignHelper::SetAlign(pnlClient, alClient);

    imgClient = new TPictureControl(pnlClient);
    imgClient->setObjectName(QStringLiteral("imgClient"));
    // Initial size of the picture. It is scaled keeping its proportions and anchored right and
    // bottom, so it stays in the lower right corner as the panel resizes.
    imgClient->resize(322, 606);
    imgClient->SetStretch(true);
    imgClient->SetProportional(true);
    imgClient->SetTransparent(true);
    imgClient->SetPicture(uPictures::ClientPicture());
    AlignHelper::SetAnchors(imgClient, akRight | akBottom);

    // Built after the picture, on the same panel, so the tabs lie above it.
    BuildPageControl();

    // Arrival and removal reports carry the device by reference; they are passed on by address to
    // the presence handlers.
    JvHidDeviceControllerTest = new HidController(this);
    JvHidDeviceControllerTest->setObjectName(QStringLiteral("JvHidDeviceControllerTest"));
    connect(JvHidDeviceControllerTest, &HidController::DeviceArrival, this,
            [this](const HidDeviceInfo &info) { JvHidDeviceControllerTestArrival(&info); });
    connect(JvHidDeviceControllerTest, &HidController::DeviceRemoval, this,
            [this](const HidDeviceInfo &info) { JvHidDeviceControllerTestRemoval(&info); });

    // The actions' states and the status panel follow the program whenever
    // it goes idle.
    FActionUpdate = new TIdleUpdate(
            [this] {
                // No particular action is given; the handled flag is not used here.
                bool handled = false;
                ActionListUpdate(nullptr, handled);
            },
            this);
}

// Each action is parented to ActionList. A negative imageIndex leaves it without an icon. Its
// trigger runs handler inside uErrorReport::Guarded, with the action itself as sender.
QAction *TfrmMain::NewAction(const char *name, const QString &caption, int imageIndex,
                             void (TfrmMain::*handler)(QObject *sender))
{
    auto *action = new QAction(caption, ActionList);
    action->setObjectName(QLatin1String(name));
    if (imageIndex >= 0)
        action->setIcon(uPictures::ToolImage(imageIndex));
    connect(action, &QAction::triggered, this,
            [this, action, handler] { uErrorReport::Guarded([&] { (this->*handler)(action); }); });
    return action;
}

void TfrmMain::BuildActions()
{
    // A plain object that owns all the actions; it is freed with the window.
    ActionList = new QObject(this);
    ActionList->setObjectName(QStringLiteral("ActionList"));
    actRealTimeMeasure = NewAction("actRealTimeMeasure", QStringLiteral("&Real Time Measure"), 0,
                                   &TfrmMain::actRealTimeMeasureExecute);
    actImport = NewAction("actImport", QStringLiteral("&Import"), 1, &TfrmMain::actImportExecute);
    actOpen = NewAction("actOpen", QStringLiteral("&Open"), 2, &TfrmMain::actOpenExecute);
    actSave = NewAction("actSave", QStringLiteral("&Save"), 3, &TfrmMain::actSaveExecute);
    actExport = NewAction("actExport", QStringLiteral("&Export"), 4, &TfrmMain::actExportExecute);
    actPrint = NewAction("actPrint", QStringLiteral("&Print"), 5, &TfrmMain::actPrintExecute);
    actPrintSetup =
            NewAction("actPrintSetup", QStringLiteral("Prin&t setup"), 6, &TfrmMain::actPrintSetupExecute);
    actClose = NewAction("actClose", QStringLiteral("&Close"), 8, &TfrmMain::actCloseExecute);
    actCloseAll = NewAction("actCloseAll", QStringLiteral("Close &all"), -1, &TfrmMain::actCloseAllExecute);
    actExit = NewAction("actExit", QStringLiteral("E&xit"), 9, &TfrmMain::actExitExecute);
    actConfig = NewAction("actConfig", QStringLiteral("&Config"), 7, &TfrmMain::actConfigExecute);
    actAbout = NewAction("actAbout", QStringLiteral("&About"), -1, &TfrmMain::actAboutExecute);
    actHelp = NewAction("actHelp", QStringLiteral("&Help"), -1, &TfrmMain::actHelpExecute);
    actDefaultLanguage = NewAction("actDefaultLanguage", QStringLiteral("英文/English（缺省/default）"), -1,
                                   &TfrmMain::actDefaultLanguageExecute);
}

// The menu item is a separate action tied to action through ActionLink. A null action makes a
// separator instead.
QAction *TfrmMain::AddMenuItem(QMenu *menu, const char *name, QAction *action)
{
    auto *item = new QAction(menu);
    item->setObjectName(QLatin1String(name));
    if (action)
        ActionLink::Link(item, action);
    else
        item->setSeparator(true);
    menu->addAction(item);
    return item;
}

void TfrmMain::BuildMenu()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // Kept inside the window instead of a platform menu bar, so it is placed and aligned like the
    // other children.
    MainMenu->setNativeMenuBar(false);

    mniFile = new QMenu(QStringLiteral("&File"), MainMenu);
    mniFile->setObjectName(QStringLiteral("mniFile"));
    MainMenu->addMenu(mniFile);
    AddMenuItem(mniFile, "mniRealTimeMeasure", actRealTimeMeasure);
    // Null entries become separators. The 13 entries are named N1 to N13 in order; the Real Time
    // Measure item above them has a name of its own.
    const QList<QAction *> fileItems = {actOpen,     actSave,  nullptr,       actImport, actExport,
                                        nullptr,     actPrint, actPrintSetup, nullptr,   actClose,
                                        actCloseAll, nullptr,  actExit};
    int number = 1;
    for (QAction *action : fileItems) {
        const QByteArray name = "N" + QByteArray::number(number++);
        AddMenuItem(mniFile, name.constData(), action);
    }

    mniOption = new QMenu(QStringLiteral("&Option"), MainMenu);
    mniOption->setObjectName(QStringLiteral("mniOption"));
    MainMenu->addMenu(mniOption);
    AddMenuItem(mniOption, "mniConfig", actConfig);
    mniLanguage = new QMenu(QStringLiteral("Language"), mniOption);
    mniLanguage->setObjectName(QStringLiteral("mniLanguage"));
    mniOption->addMenu(mniLanguage);
    // At most one language item is ticked at a time, and the group also allows none to be ticked.
    FLanguageGroup = new QActionGroup(mniLanguage);
    FLanguageGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The default item comes first in the language menu; BuildLanguageMenu keeps it when
    // rebuilding.
    mniDefaultLanguage = AddMenuItem(mniLanguage, "mniDefaultLanguage", actDefaultLanguage);
    // The item keeps a caption of its own beside its action's, and ticks
    // itself when clicked.
    mniDefaultLanguage->setText(QStringLiteral("英文（缺省） / English(Default)"));
    mniDefaultLanguage->setCheckable(true);
    // Ticked until AddLanguageItem finds an item for the current language and unticks it.
    mniDefaultLanguage->setChecked(true);
    FLanguageGroup->addAction(mniDefaultLanguage);

    mniHelp = new QMenu(QStringLiteral("&Help"), MainMenu);
    mniHelp->setObjectName(QStringLiteral("mniHelp"));
    MainMenu->addMenu(mniHelp);
    AddMenuItem(mniHelp, "N15", actHelp);
    AddMenuItem(mniHelp, "N17", actAbout);

    MainMenu->move(0, 0);
    AlignHelper::SetAutoSize(MainMenu, true);
    AlignHelper::SetAlign(MainMenu, alTop);
}

void TfrmMain::BuildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar#ToolBar1 { border: none; background: qlineargradient("
                                           "x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dfe6ee); }"));
    struct TButton
    {
        QAction *action; // none: a separator
        // True shows the caption beside the icon; false shows only the icon.
        bool text;
    };
    // Null entries become separators. Only real buttons are numbered, so the nine buttons are
    // named ToolButton1 to ToolButton9.
    const TButton buttons[] = {{actRealTimeMeasure, true}, {actImport, true}, {nullptr, false},
                               {actOpen, false},           {actSave, false},  {actExport, true},
                               {nullptr, false},           {actPrint, false}, {actConfig, true},
                               {nullptr, false},           {actClose, true},  {actExit, false}};
    int number = 1;
    for (const TButton &button : buttons) {
        if (!button.action) {
            ToolBar1->addSeparator();
            continue;
        }
        auto *toolButton = new QToolButton(ToolBar1);
        toolButton->setObjectName(QStringLiteral("ToolButton%1").arg(number++));
        toolButton->setAutoRaise(true);
        toolButton->setIconSize(QSize(24, 24));
        toolButton->setFixedHeight(kToolButtonHeight);
        toolButton->setToolButtonStyle(button.text ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        ActionLink::Link(toolButton, button.action);
        ToolBar1->addWidget(toolButton);
    }
    // Placed just below the menu bar, then aligned to the top with it.
    ToolBar1->move(0, MainMenu->geometry().bottom() + 1);
    AlignHelper::SetAutoSize(ToolBar1, true);
    AlignHelper::SetAlign(ToolBar1, alTop);
}

void TfrmMain::BuildPageControl()
{
    pcModules = new QTabWidget(pnlClient);
    pcModules->setObjectName(QStringLiteral("pcModules"));
    // Each tab's close button goes through pcModulesClose; ElideNone keeps captions whole.
    pcModules->setTabsClosable(true);
    pcModules->setElideMode(Qt::ElideNone);
    // The tabs cover the client picture beneath them, their bar included.
    pcModules->setAutoFillBackground(true);

    // The tab-list button: a menu of every open tab.
    FTabListButton = new QToolButton(pcModules);
    FTabListButton->setArrowType(Qt::DownArrow);
    FTabListButton->setAutoRaise(true);
    FTabListButton->setPopupMode(QToolButton::InstantPopup);
    auto *tabMenu = new QMenu(FTabListButton);
    FTabListButton->setMenu(tabMenu);
    // The menu is rebuilt each time it opens, so it lists the tabs present then, with the current
    // one ticked. Choosing an entry makes that tab current.
    connect(tabMenu, &QMenu::aboutToShow, this, [this, tabMenu] {
        tabMenu->clear();
        for (int index = 0; index < pcModules->count(); ++index) {
            QAction *item = tabMenu->addAction(pcModules->tabText(index));
            item->setCheckable(true);
            item->setChecked(index == pcModules->currentIndex());
            connect(item, &QAction::triggered, this, [this, index] { pcModules->setCurrentIndex(index); });
        }
    });
    // South is the default; LoadConfig may move the tabs later.
    SetTabPosition(QTabWidget::South);

    connect(pcModules, &QTabWidget::currentChanged, this, [this] {
        // The tab colours are updated outside the guard, before pcModulesChange runs.
        UpdateTabLook();
        uErrorReport::Guarded([this] { pcModulesChange(); });
    });
    connect(pcModules, &QTabWidget::tabCloseRequested, this,
            [this](int index) { uErrorReport::Guarded([this, index] { pcModulesClose(index); }); });
}

// The current tab's text is blue. An invalid QColor gives the other tabs the tab bar's normal text
// colour.
void TfrmMain::UpdateTabLook()
{
    QTabBar *bar = pcModules->tabBar();
    for (int index = 0; index < bar->count(); ++index)
        bar->setTabTextColor(index, index == bar->currentIndex() ? QColor(Qt::blue) : QColor());
}

void TfrmMain::SetTabPosition(QTabWidget::TabPosition position)
{
    pcModules->setTabPosition(position);
    // The tab-list button stands at the end of the row of tabs.
    const Qt::Corner corner = position == QTabWidget::South ? Qt::BottomRightCorner : Qt::TopRightCorner;
    pcModules->setCornerWidget(nullptr, Qt::TopRightCorner);
    pcModules->setCornerWidget(nullptr, Qt::BottomRightCorner);
    pcModules->setCornerWidget(FTabListButton, corner);
    // For West and East the button is hidden.
    FTabListButton->setVisible(position == QTabWidget::North || position == QTabWidget::South);
}
