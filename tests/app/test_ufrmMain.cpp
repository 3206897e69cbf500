/*
 * Tests the main window. It covers how plugging and unplugging HidSimBus devices moves the
 * connection status, its tag and its colour, and how the window fills the screen. It follows
 * modules as they open, activate and close, in tabs or on the client panel, and checks the file
 * actions' enabling and captions, the open, print-setup and exit commands, and Alt-key mnemonics
 * in two languages. Each test runs on MainWindowTest, which holds the window and a scripted dialog
 * provider that records each question asked. Settle and Update are called between steps before
 * state is checked.
 */
#include "MainWindowTest.h"

#include "ActionLink.h"
#include "Components.h"
#include "PrintSetup.h"
#include "StatusBar.h"
#include "uModule.h"
#include "ufrmDataView.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPrinter>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

// Presses a key as the window system does: the shortcuts first, as Qt's own
// test library does it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);

namespace {

// ---- presence and status -------------------------------------------------------

using Presence = MainWindowTest;

TEST_F(Presence, InstrumentAttachedBeforeStartShowsDisconnectedUntilItsArrivalIsHandled)
{
    // Plugged before the window is shown, the instrument is not seen until ShownMain handles its
    // arrival; tag 0 goes with Disconnected.
    HidSimBus::Instance().PlugNew();
    EXPECT_EQ(StatusText(), QStringLiteral("Disconnected"));
    EXPECT_EQ(Main()->StatusTag(), 0);

    ShownMain();
    // Once shown, the window finds the device, and tag 1 goes with Connected.
    EXPECT_TRUE(Main()->HasDevice());
    EXPECT_EQ(StatusText(), QStringLiteral("Connected"));
    EXPECT_EQ(Main()->StatusTag(), 1);
}

TEST_F(Presence, DevicesWithOtherIdentifiersChangeNothing)
{
    ShownMain();
    // Each of these differs from the looked-for pair 0x1234/0x5678 in one identifier only, so both
    // identifiers must match.
    auto other = HidSimBus::Instance().PlugNew(0x1234, 0x5679);
    HidSimBus::Instance().PlugNew(0x4321, 0x5678);
    Settle();
    EXPECT_FALSE(Main()->HasDevice());

    auto instrument = HidSimBus::Instance().PlugNew();
    Settle();
    ASSERT_TRUE(Main()->HasDevice());
    // Unplugging a device with other identifiers must not drop the instrument that is still
    // present.
    HidSimBus::Instance().Unplug(other);
    Settle();
    EXPECT_TRUE(Main()->HasDevice());
}

TEST_F(Presence, RemovingOneOfTwoInstrumentsKeepsConnectedUntilTheLastGoes)
{
    auto first = HidSimBus::Instance().PlugNew();
    auto second = HidSimBus::Instance().PlugNew();
    ShownMain();
    ASSERT_TRUE(Main()->HasDevice());
    // With two instruments present, losing one keeps the status; only removing the last reports
    // Disconnected.
    HidSimBus::Instance().Unplug(second);
    Settle();
    Update();
    EXPECT_TRUE(Main()->HasDevice());
    EXPECT_EQ(StatusText(), QStringLiteral("Connected"));
    HidSimBus::Instance().Unplug(first);
    Settle();
    Update();
    EXPECT_FALSE(Main()->HasDevice());
    EXPECT_EQ(StatusText(), QStringLiteral("Disconnected"));
}

TEST_F(Presence, ConfiguredIdentifiersAreTheOnesLookedFor)
{
    // The VID is written bare and the PID with 0x, and both must be read as hex. The device with
    // the default pair is then ignored.
    PutConfig("[Anemometer]\nVID=04D8\nPID=0x000A\n[Config]\nlanguage=\n");
    HidSimBus::Instance().PlugNew(0x1234, 0x5678);
    ShownMain();
    EXPECT_FALSE(Main()->HasDevice());
    HidSimBus::Instance().PlugNew(0x04D8, 0x000A);
    Settle();
    EXPECT_TRUE(Main()->HasDevice());
}

TEST_F(Presence, StatusTextIsRedWithoutTheInstrumentAndGreenWithIt)
{
    TStatusBar *status = Component<TStatusBar>("StatusBar");
    ShownMain();
    const QColor red = TextColourOfPanel0(status);
    // Loose limits: red means a high red channel and a low green one, whatever the exact shade.
    EXPECT_GT(red.red(), 150);
    EXPECT_LT(red.green(), 100);

    HidSimBus::Instance().PlugNew();
    Settle();
    Update();
    const QColor green = TextColourOfPanel0(status);
    EXPECT_GT(green.green(), 80);
    EXPECT_LT(green.red(), 80);
}

// ---- the window itself ---------------------------------------------------------

using MainWindow = MainWindowTest;

TEST_F(MainWindow, CoversTheScreenAlsoWhereNoWindowManagerMaximisesIt)
{
    // A bare X server keeps a window at its normal place whatever state it
    // asks for, so that place is the screen's work area already.
    const QRect workArea = Main()->screen()->availableGeometry();
    // The window asks to be maximised, and its normal place must already be the work area.
    EXPECT_TRUE(Main()->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Main()->normalGeometry(), workArea);

    ShownMain();
    // After shrinking the window, imgClient's bottom-right corner must still sit on pnlClient's,
    // so the picture stays pinned there.
    Main()->resize(workArea.width() - 100, workArea.height() - 50);
    Settle();
    auto *panel = Component<QWidget>("pnlClient");
    auto *picture = Component<QWidget>("imgClient");
    EXPECT_EQ(picture->geometry().bottomRight(), panel->rect().bottomRight());
}

// ---- modules -------------------------------------------------------------------

using Modules = MainWindowTest;

TEST_F(Modules, OpeningAModuleTwiceActivatesTheFirst)
{
    TModule *first = OpenTestModule(QStringLiteral("actOpen"));
    TModule *other = OpenTestModule(QStringLiteral("actImport"));
    EXPECT_EQ(Main()->ModuleList().constLast(), other);

    // Reopening under the name "actOpen" returns the existing module and makes no new one. The new
    // image index and title are ignored, and the module moves to the end of ModuleList, which is
    // kept in activation order.
    TModule *again = Main()->OpenModule(QStringLiteral("actOpen"), &TfrmBase::CreateInstance<TfrmTestModule>,
                                        5, QStringLiteral("ModuleTitle=Other"));
    EXPECT_EQ(again, first);
    EXPECT_EQ(Main()->ModuleList().size(), 2);
    EXPECT_EQ(Main()->ModuleList().constLast(), first);
    EXPECT_EQ(first->ImageIndex(), 0);
    EXPECT_EQ(first->Title(), QStringLiteral("Test module"));
    EXPECT_EQ(Main()->GetActiveModule(), first);
    EXPECT_EQ(Component<QTabWidget>("pcModules")->count(), 2);
}

TEST_F(Modules, ModuleOpensInATabOfItsOwnCaptionedWithItsTitle)
{
    TModule *module = Main()->OpenModule(QStringLiteral("actOpen"), &TfrmBase::CreateInstance<TfrmTestModule>,
                                         2, QStringLiteral("ModuleTitle=Readings;ImageIndex=4"));
    auto *tabs = Component<QTabWidget>("pcModules");
    EXPECT_FALSE(tabs->isHidden());
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Readings"));
    EXPECT_EQ(module->ImageIndex(), 4);
    // The module's window is placed inside the tab page, and its params string is passed on
    // untouched. Its ImageIndex=4 wins over the 2 passed as an argument.
    EXPECT_EQ(module->Module()->parentWidget(), tabs->widget(0));
    EXPECT_EQ(module->Module()->InitParams(), QStringLiteral("ModuleTitle=Readings;ImageIndex=4"));
    EXPECT_EQ(Main()->GetModule(QStringLiteral("actOpen")), module);
    // Module names are matched case-sensitively.
    EXPECT_EQ(Main()->GetModule(QStringLiteral("ACTOPEN")), nullptr);
}

TEST_F(Modules, ClosingTheSelectedTabActivatesTheMostRecentlyActivatedModule)
{
    TModule *a = OpenTestModule(QStringLiteral("a"));
    OpenTestModule(QStringLiteral("b"));
    TModule *c = OpenTestModule(QStringLiteral("c"));
    auto *tabs = Component<QTabWidget>("pcModules");
    // Selecting tab 0 makes a the active module.
    tabs->setCurrentIndex(0);
    EXPECT_EQ(Main()->GetActiveModule(), a);
    // Selecting a tab does not change the activation order.
    EXPECT_EQ(Main()->ModuleList().constLast(), c);

    QPointer<TfrmBusiness> closed = a->Module();
    // actClose closes the active module, a. Activation then goes to the last entry in ModuleList,
    // c, not to the neighbouring tab b, and c's tab becomes current.
    Action("actClose")->trigger();
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(Main()->GetActiveModule(), c);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentWidget(), c->Module()->parentWidget());
}

TEST_F(Modules, TabCloseButtonClosesTheTabItStandsOn)
{
    OpenTestModule(QStringLiteral("a"));
    TModule *b = OpenTestModule(QStringLiteral("b"));
    OpenTestModule(QStringLiteral("c"));
    auto *tabs = Component<QTabWidget>("pcModules");
    QPointer<TfrmBusiness> closed = b->Module();
    // Index 1 is the middle tab, b's; emitting the signal stands for pressing that tab's close
    // button.
    Q_EMIT tabs->tabCloseRequested(1);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(Main()->ModuleList().size(), 2);
}

TEST_F(Modules, ClosingTheLastModuleHidesTheTabsAndResetsTheCaption)
{
    TModule *module = OpenTestModule(QStringLiteral("a"));
    // A caption changed by hand must go back to the plain title once no module is left, and the
    // empty tab widget is hidden.
    Main()->setWindowTitle(QStringLiteral("changed"));
    Main()->CloseModule(module);
    auto *tabs = Component<QTabWidget>("pcModules");
    EXPECT_EQ(tabs->count(), 0);
    EXPECT_TRUE(tabs->isHidden());
    EXPECT_EQ(Main()->Caption(), QStringLiteral("Quorvel"));
    EXPECT_TRUE(Main()->ModuleList().isEmpty());
    EXPECT_EQ(Main()->GetActiveModule(), nullptr);
}

TEST_F(Modules, CloseAllFreesEveryModuleWithoutAsking)
{
    QPointer<TfrmBusiness> a = OpenTestModule(QStringLiteral("a"))->Module();
    QPointer<TfrmBusiness> b = OpenTestModule(QStringLiteral("b"))->Module();
    // The active module reports busy, yet Close all frees both modules and asks no question.
    Window(Main()->GetActiveModule())->busy = true;
    Action("actCloseAll")->trigger();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(Main()->ModuleList().isEmpty());
    EXPECT_EQ(Main()->GetModule(QStringLiteral("a")), nullptr);
    EXPECT_TRUE(Component<QTabWidget>("pcModules")->isHidden());
    EXPECT_TRUE(dialogs->Questions().isEmpty());
}

TEST_F(Modules, WithoutTabsModulesLieOnTheClientPanelAndCloseInActivationOrder)
{
    // ShowTabSheet=0 turns the tabs off, so module windows are placed on pnlClient and pcModules
    // stays hidden.
    PutConfig("[Config]\nlanguage=\nShowTabSheet=0\n");
    TModule *a = OpenTestModule(QStringLiteral("a"));
    TModule *b = OpenTestModule(QStringLiteral("b"));
    EXPECT_FALSE(Main()->RequiredModuleTab());
    EXPECT_EQ(a->Module()->parentWidget(), Component<QWidget>("pnlClient"));
    EXPECT_TRUE(Component<QTabWidget>("pcModules")->isHidden());

    // Activating a moves it to the end of the order; closing it then hands activation to b.
    Main()->ActivateModule(a);
    EXPECT_EQ(Main()->GetActiveModule(), a);
    Action("actClose")->trigger();
    EXPECT_EQ(Main()->GetActiveModule(), b);
    EXPECT_TRUE(Component<QTabWidget>("pcModules")->isHidden());
}

TEST_F(Modules, ModuleWindowThatClosesItselfIsClosedOnceItsCloseHandlingReturns)
{
    OpenTestModule(QStringLiteral("a"));
    TModule *module = OpenTestModule(QStringLiteral("b"));
    QPointer<TfrmBusiness> window = module->Module();
    // The window's own close removes the module and its tab at once. The window object is deleted
    // later: the pointer stays set until Settle runs pending events.
    window->close();
    EXPECT_EQ(Main()->ModuleList().size(), 1);
    EXPECT_EQ(Main()->GetModule(QStringLiteral("b")), nullptr);
    EXPECT_EQ(Component<QTabWidget>("pcModules")->count(), 1);
    Settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(Main()->GetActiveModule(), Main()->GetModule(QStringLiteral("a")));
}

TEST_F(Modules, ActiveTabWhoseWindowIsNotAModuleGivesNone)
{
    OpenTestModule(QStringLiteral("a"));
    auto *tabs = Component<QTabWidget>("pcModules");
    // A tab page not made by OpenModule, with a shown child inside it, must not be taken for a
    // module.
    auto *stranger = new QWidget(tabs);
    auto *inside = new QWidget(stranger);
    inside->show();
    tabs->addTab(stranger, QStringLiteral("stranger"));
    tabs->setCurrentWidget(stranger);
    EXPECT_EQ(Main()->GetActiveModule(), nullptr);
}

TEST_F(Modules, ModuleByClassNameMatchesOneOfTheGivenParameters)
{
    TModule *a = Main()->OpenModule(QStringLiteral("a"), &TfrmBase::CreateInstance<TfrmTestModule>, 0,
                                    QStringLiteral("Port=1;Kind=live"));
    // The class name is compared ignoring case, and empty params match any module.
    EXPECT_EQ(Main()->GetModuleByClassName(QStringLiteral("tfrmtestmodule"), QString()), a);
    // One matching key=value pair is enough, compared ignoring case: "kind=LIVE" matches
    // "Kind=live" while "x=2" matches nothing. "Port=2" matches no pair, so nothing is found.
    EXPECT_EQ(Main()->GetModuleByClassName(QStringLiteral("TfrmTestModule"), QStringLiteral("kind=LIVE;x=2")),
              a);
    EXPECT_EQ(Main()->GetModuleByClassName(QStringLiteral("TfrmTestModule"), QStringLiteral("Port=2")),
              nullptr);
    EXPECT_EQ(Main()->GetModuleByClassName(QStringLiteral("TfrmOther"), QString()), nullptr);
}

TEST_F(Modules, DestroyingTheMainWindowSavesTheLanguageAndFreesTheModules)
{
    QPointer<TfrmBusiness> module = OpenTestModule(QStringLiteral("a"))->Module();
    Main()->Free();
    // Cleared because the window has just been freed here.
    FMain = nullptr;
    EXPECT_TRUE(module.isNull());
    // Destruction leaves only the language entry, empty here, in the settings, and the module
    // window is freed with the main window.
    EXPECT_EQ(Config(), QByteArray("[Config]\nlanguage=\n"));
}

// ---- actions -------------------------------------------------------------------

using Actions = MainWindowTest;

TEST_F(Actions, WithoutModulesFileCommandsAreDisabledAndCaptionsPlain)
{
    ShownMain();
    // With no module open, the commands that need one are disabled and the close captions carry no
    // title or count.
    for (const char *name : {"actSave", "actExport", "actPrint", "actClose", "actCloseAll"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    for (const char *name : {"actOpen", "actImport", "actRealTimeMeasure", "actConfig", "actExit"})
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
    EXPECT_EQ(Action("actClose")->text(), QStringLiteral("Close"));
    EXPECT_EQ(Action("actCloseAll")->text(), QStringLiteral("Close all"));
}

struct GuardCase
{
    // The module's state before the update, and whether the three file commands should then be
    // enabled.
    bool busy;
    bool empty;
    bool enabled;
};

// Names the case, as in "busy, empty", in test output.
void PrintTo(const GuardCase &c, std::ostream *os)
{
    *os << (c.busy ? "busy" : "idle") << (c.empty ? ", empty" : ", with readings");
}

class FileGuardTest : public MainWindowTest, public ::testing::WithParamInterface<GuardCase>
{
};

TEST_P(FileGuardTest, SaveExportAndPrintReachOnlyAnIdleModuleWithReadings)
{
    TfrmTestModule *window = Window(OpenTestModule(QStringLiteral("a")));
    window->busy = GetParam().busy;
    window->empty = GetParam().empty;
    Update();
    for (const char *name : {"actSave", "actExport", "actPrint"}) {
        EXPECT_EQ(Action(name)->isEnabled(), GetParam().enabled) << name;
        // The guard holds also when the action is run while disabled.
        Main()->CallObjectMethod(QLatin1String(name));
    }
    // Each command reaches the module once when enabled and never otherwise, though it was also
    // called directly.
    const int expected = GetParam().enabled ? 1 : 0;
    EXPECT_EQ(window->saved, expected);
    EXPECT_EQ(window->exported, expected);
    EXPECT_EQ(window->printed, expected);
}

// Only an idle module with readings enables Save, Export and Print.
INSTANTIATE_TEST_SUITE_P(States, FileGuardTest,
                         ::testing::Values(GuardCase{false, true, false}, GuardCase{true, false, false},
                                           GuardCase{true, true, false}, GuardCase{false, false, true}));

TEST_F(Actions, CloseCaptionsNameTheActiveModuleAndTheCount)
{
    OpenTestModule(QStringLiteral("a"));
    OpenTestModule(QStringLiteral("b"));
    // The module opened last is active, so its title goes into Close's caption and the count of
    // three into Close all's.
    Main()->OpenModule(QStringLiteral("c"), &TfrmBase::CreateInstance<TfrmTestModule>, 0,
                       QStringLiteral("ModuleTitle=Real time measure"));
    Update();
    EXPECT_EQ(Action("actClose")->text(), QStringLiteral("Close - Real time measure"));
    EXPECT_EQ(Action("actCloseAll")->text(), QStringLiteral("Close all(3)"));
    EXPECT_TRUE(Action("actClose")->isEnabled());
    EXPECT_TRUE(Action("actCloseAll")->isEnabled());
}

TEST_F(Actions, StatusNamesTheModuleTalkingToTheInstrument)
{
    HidSimBus::Instance().PlugNew();
    ShownMain();
    TModule *module = Main()->OpenModule(QStringLiteral("live"), &TfrmBase::CreateInstance<TfrmTestModule>, 0,
                                         QStringLiteral("ModuleTitle=Real time measure"));
    Update();
    EXPECT_EQ(StatusText(), QStringLiteral("Connected"));
    EXPECT_EQ(Main()->StatusTag(), 1);

    // Once the module reports that it talks to the instrument, the status names the module and the
    // tag becomes 2.
    Window(module)->connected = true;
    Update();
    EXPECT_EQ(StatusText(), QStringLiteral("Real time measure Connected"));
    EXPECT_EQ(Main()->StatusTag(), 2);

    // Removing every device gives Disconnected and tag 0, even though the module still reports
    // connected.
    HidSimBus::Instance().Clear();
    Settle();
    Update();
    EXPECT_EQ(StatusText(), QStringLiteral("Disconnected"));
    EXPECT_EQ(Main()->StatusTag(), 0);
}

TEST_F(Actions, CloseCaptionsComeFromTheirKeysNotFromTheActionsEntries)
{
    WriteLanguage(QStringLiteral("chinese"), "[TfrmMain]\nactClose.Caption=X\nactCloseAll.Caption=Y\n"
                                             "String.Close=关闭\nString.CloseAll=全部关闭\n"
                                             "String.Disconnected=未连接\n");
    PutConfig("[Config]\nlanguage=chinese\n");
    // Applies the Chinese settings. With no module open, Close shows its actions entry "X".
    TfrmBusiness::InitializeClass();
    EXPECT_EQ(Action("actClose")->text(), QStringLiteral("X"));
    EXPECT_EQ(StatusText(), QStringLiteral("未连接"));
    OpenTestModule(QStringLiteral("a"));
    Update();
    // With a module open, the captions are built from String.Close and String.CloseAll, followed
    // by the title or the count.
    EXPECT_EQ(Action("actClose")->text(), QStringLiteral("关闭 - Test module"));
    EXPECT_EQ(Action("actCloseAll")->text(), QStringLiteral("全部关闭(1)"));
}

TEST_F(Actions, MenuAndToolBarFollowTheirActions)
{
    ShownMain();
    // N10 is the menu item linked to actClose. It follows the action's text and enabled state, and
    // triggering it closes the module.
    auto *item = Component<QAction>("N10");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Close"));
    EXPECT_FALSE(item->isEnabled());
    OpenTestModule(QStringLiteral("a"));
    Update();
    EXPECT_EQ(item->text(), QStringLiteral("Close - Test module"));
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(Main()->ModuleList().isEmpty());
    EXPECT_EQ(Component<QAction>("mniRealTimeMeasure")->text(), QStringLiteral("&Real Time Measure"));
}

TEST_F(Actions, OpenWithoutADataViewMakesAnEmptyOneThatStaysWhenTheDialogIsCancelled)
{
    // No file answer is scripted, so the open-file question is cancelled, yet the empty Data View
    // module it made stays open.
    Action("actOpen")->trigger();
    TModule *module = Main()->GetModule(QStringLiteral("actOpen"));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Title(), QStringLiteral("Data View"));
    EXPECT_EQ(module->ImageIndex(), 2);
    ASSERT_EQ(dialogs->Questions().size(), 1);
    EXPECT_EQ(dialogs->LastQuestion().kind, TScriptedDialogProvider::TKind::OpenFile);
    auto *view = qobject_cast<TfrmDataView *>(module->Module());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsEmpty());
    Update();
    // An empty view leaves Save disabled, as the guard cases require.
    EXPECT_FALSE(Action("actSave")->isEnabled());
}

TEST_F(Actions, EveryOpenedFileGoesIntoTheOneDataViewAsANewGroup)
{
    const QString file = dir.filePath(QStringLiteral("readings.ane"));
    {
        TfrmDataView *source = TfrmBase::Create<TfrmDataView>(nullptr);
        for (int i = 0; i < 3; ++i)
            source->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QString(), 1.5 + i);
        ASSERT_TRUE(source->SaveData(file, -1));
        source->Free();
    }
    // Each answer serves one open-file question in turn.
    dialogs->AnswerFile(file);
    dialogs->AnswerFile(file);
    Action("actOpen")->trigger();
    Action("actOpen")->trigger();
    EXPECT_EQ(Main()->ModuleList().size(), 1);
    auto *view = qobject_cast<TfrmDataView *>(Main()->GetModule(QStringLiteral("actOpen"))->Module());
    // Both opens fill the one view: 2 x 3 = 6 records in a single module.
    EXPECT_EQ(view->RecordCount(), 6);
    Update();
    EXPECT_TRUE(Action("actSave")->isEnabled());
}

TEST_F(Actions, PrintSetupAsksThePrinterSetUp)
{
    Action("actPrintSetup")->trigger();
    ASSERT_EQ(dialogs->Questions().size(), 1);
    EXPECT_EQ(dialogs->LastQuestion().kind, TScriptedDialogProvider::TKind::PrinterSetup);
}

// The set-up dialog reads as the menu item that opened it, in the language
// chosen, without the item's accelerator.
TEST_F(Actions, PrintSetupDialogIsTitledAsItsMenuItem)
{
    // The Chinese file is written but not selected yet, so the first title is still the built-in
    // English.
    WriteLanguage(QStringLiteral("chinese"), "[TfrmMain]\nactPrintSetup.Caption=打印设置(&T)\n");
    Action("actPrintSetup")->trigger();
    EXPECT_EQ(dialogs->LastQuestion().caption, QStringLiteral("Print setup"));

    // The language is chosen through its menu item. The title then drops the "(&T)" accelerator.
    QAction *chinese = LanguageItem(QStringLiteral("简体中文 Simplified Chinese"));
    ASSERT_NE(chinese, nullptr);
    chinese->trigger();
    Action("actPrintSetup")->trigger();
    EXPECT_EQ(dialogs->LastQuestion().kind, TScriptedDialogProvider::TKind::PrinterSetup);
    EXPECT_EQ(dialogs->LastQuestion().caption, QStringLiteral("打印设置"));
}

// What Print setup chooses stays in the process's set-up that every print
// job starts from.
TEST_F(Actions, PrintSetupEditsTheSetUpThatPrintJobsStartFrom)
{
    PrintSetup::Reset();
    // Records the printer it was handed, turns it to landscape and reports the dialog as accepted.
    struct TLandscapeChooser : TScriptedDialogProvider
    {
        QPrinter *Edited = nullptr;
        bool PrinterSetup(QWidget *, QPrinter &printer, const QString &) override
        {
            Edited = &printer;
            printer.setPageOrientation(QPageLayout::Landscape);
            return true;
        }
    };
    auto chooser = std::make_unique<TLandscapeChooser>();
    TLandscapeChooser *edited = chooser.get();
    // Install returns the provider it replaces, which is put back after the action.
    std::unique_ptr<IDialogProvider> previous = DialogProvider::Install(std::move(chooser));
    Action("actPrintSetup")->trigger();
    // The dialog must edit PrintSetup's shared printer itself, not a printer of its own.
    EXPECT_EQ(edited->Edited, &PrintSetup::Printer());
    DialogProvider::Install(std::move(previous));

    QPrinter job;
    // ApplyTo carries the chosen orientation into a fresh job.
    PrintSetup::ApplyTo(job);
    EXPECT_EQ(job.pageLayout().orientation(), QPageLayout::Landscape);
    // Resetting before and after keeps this test's landscape choice out of the other tests.
    PrintSetup::Reset();
}

TEST_F(Actions, ExitClosesTheMainWindowWithoutAsking)
{
    OpenTestModule(QStringLiteral("a"));
    ShownMain();
    // Exit hides the window and asks nothing, even with a module open.
    Action("actExit")->trigger();
    EXPECT_FALSE(Main()->isVisible());
    EXPECT_TRUE(dialogs->Questions().isEmpty());
}

// ---- keys ----------------------------------------------------------------------

// Built-in English, and Chinese where "打开(&O)" meets "选项(&O)".
class Keys : public MainWindowTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(Keys, FirstAltOOpensTheOptionMenuAndNoImageOnlyToolButtonTakesAMnemonic)
{
    // The Chinese texts give the Option menu and the Open action the same mnemonic, O.
    if (QByteArray(GetParam()) == "chinese") {
        WriteLanguage(QStringLiteral("chinese"), "[TfrmMain]\nmniOption.Caption=选项(&O)\n"
                                                 "actOpen.Caption=打开(&O)\nactExit.Caption=退出(&X)\n");
        PutConfig("[Config]\nlanguage=chinese\n");
        TfrmBusiness::InitializeClass();
    }
    ShownMain();
    QApplication::setActiveWindow(Main());
    auto *option = Component<QMenu>("mniOption");
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->title(),
              QByteArray(GetParam()) == "chinese" ? QStringLiteral("选项(&O)") : QStringLiteral("&Option"));
    int imageOnly = 0;
    for (auto *button : Component<QWidget>("ToolBar1")->findChildren<QToolButton *>()) {
        if (!ActionLink::LinkedAction(button))
            continue; // the tool bar's own extension button
        const QString name = button->objectName();
        // An icon-only button must have no shortcut. A button showing text must take exactly its
        // text's mnemonic.
        if (button->toolButtonStyle() == Qt::ToolButtonIconOnly) {
            ++imageOnly;
            EXPECT_TRUE(button->shortcut().isEmpty()) << name.toStdString();
        } else {
            EXPECT_EQ(button->shortcut(), QKeySequence::mnemonic(button->text())) << name.toStdString();
        }
    }
    EXPECT_EQ(imageOnly, 4); // Open, Save, Print, Exit

    // Alt+O must be taken by a shortcut and, once events have run, open the Option menu rather
    // than trigger Open.
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(Main(), 0, Qt::Key_O, Qt::AltModifier, QStringLiteral("o"),
                                             false, 1));
    Settle();
    EXPECT_TRUE(option->isVisible());
    // Closed so the open menu does not outlast the test.
    option->close();
}

// The empty name runs the built-in English texts.
INSTANTIATE_TEST_SUITE_P(Languages, Keys, ::testing::Values("", "chinese"));

} // namespace

#include "moc_MainWindowTest.cpp"
