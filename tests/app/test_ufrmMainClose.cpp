// Closing module windows that measure or import, by each way the user has:
// a tab's close button, Close, Close all, Exit and the main window's close
// box. A busy window asks its own question first; No keeps it open and at
// work, Yes closes it as before.
#include "MainWindowTest.h"

#include "ReadingTable.h"
#include "uModule.h"
#include "ufrmDataView.h"
#include "ufrmImport.h"
#include "ufrmRealTimeMeasure.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include <string>
#include <vector>

namespace {

// An instrument measuring 3.5 m/s at 21.5 °C.
const QByteArray kReading = HidSimAnemometer::EncodeReading(0x8000 | 0x2000 | 0x0100, 35, 0xFF, 215, 0xFF);

// The question texts are compared word for word with those the scripted dialogs record; the live
// and import texts must match what those windows ask, and TestModule sets the test one on a test
// module.
const QString kLiveQuestion = QStringLiteral("Real time measuring, close?");
const QString kImportQuestion = QStringLiteral("Import is runing, close?");
const QString kTestQuestion = QStringLiteral("Test module is busy, close?");

// Each way a user has of closing; kAllWays holds each one once, and the suites name their cases
// after WayName.
enum class TWay { TabButton, Close, CloseAll, Exit, CloseBox };

// Gives the text used in test names and printed parameters; "?" comes back only for a value cast
// in from outside the enum.
const char *WayName(TWay way)
{
    switch (way) {
    case TWay::TabButton:
        return "TabButton";
    case TWay::Close:
        return "Close";
    case TWay::CloseAll:
        return "CloseAll";
    case TWay::Exit:
        return "Exit";
    case TWay::CloseBox:
        return "CloseBox";
    }
    return "?";
}

// googletest finds this PrintTo by argument-dependent lookup, so a failing case prints the way's
// name instead of raw bytes.
void PrintTo(TWay way, std::ostream *os)
{
    *os << WayName(way);
}

// Exit and the close box close the main window; the program then frees it,
// and its modules with it, once its event loop has ended.
bool EndsTheProgram(TWay way)
{
    return way == TWay::Exit || way == TWay::CloseBox;
}

// The ways that free every module, not only the one closed.
bool ClosesEveryModule(TWay way)
{
    // Close all frees every module at once; Exit and the close box do too, once FreeMainWindow has
    // run. TabButton and Close free only the window they act on.
    return way == TWay::CloseAll || EndsTheProgram(way);
}

const std::vector<TWay> kAllWays{TWay::TabButton, TWay::Close, TWay::CloseAll, TWay::Exit, TWay::CloseBox};

// Before each test, a simulated instrument reporting kReading is plugged in and the main window is
// shown. FInstrument is kept so that helpers can change how the instrument answers.
class Closing : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        FInstrument = HidSimBus::Instance().PlugNew();
        FInstrument->SetReading(kReading);
        ShownMain();
    }

    // The live window, measuring when `start` says so.
    TfrmRealTimeMeasure *LiveWindow(bool start)
    {
        // Triggering the action opens the module, and GetModule under the same name hands it back;
        // qobject_cast yields null if its form is of another type.
        Action("actRealTimeMeasure")->trigger();
        auto *live = qobject_cast<TfrmRealTimeMeasure *>(
                Main()->GetModule(QStringLiteral("actRealTimeMeasure"))->Module());
        if (start) {
            // EXPECT rather than ASSERT, so that a failed start is recorded but the window is
            // still returned; the caller's check on Connected then fails as well.
            EXPECT_TRUE(live->Start());
        }
        return live;
    }

    // The import window, importing when `start` says so: the instrument
    // stays silent, so the import waits for its records.
    TfrmImport *ImportWindow(bool start)
    {
        FInstrument->SetSilent(true);
        Action("actImport")->trigger();
        auto *import = qobject_cast<TfrmImport *>(Main()->GetModule(QStringLiteral("actImport"))->Module());
        if (start) {
            EXPECT_TRUE(import->Start());
        }
        return import;
    }

    // Closes the module of `window`, or everything, the way the user does.
    void CloseBy(TWay way, QWidget *window)
    {
        Update(); // as the program does when it goes idle
        switch (way) {
        case TWay::TabButton: {
            auto *tabs = Component<QTabWidget>("pcModules");
            // The tab page is the module window's parent, so the tab index is found through
            // parentWidget. The style decides which side of the tab the close button sits on, so
            // the left side is tried when the right one has none.
            const int index = tabs->indexOf(window->parentWidget());
            QWidget *button = tabs->tabBar()->tabButton(index, QTabBar::RightSide);
            if (!button)
                button = tabs->tabBar()->tabButton(index, QTabBar::LeftSide);
            // An ASSERT inside a void helper only returns from CloseBy, so the calling test
            // carries on past a missing button.
            ASSERT_NE(qobject_cast<QAbstractButton *>(button), nullptr);
            qobject_cast<QAbstractButton *>(button)->click();
            break;
        }
        case TWay::Close:
            // Close acts on the active module, so the window's module is activated first. The
            // tests open another module after it, so it would not be active otherwise.
            Main()->ActivateModule(Main()->FindModuleByForm(window));
            Action("actClose")->trigger();
            break;
        case TWay::CloseAll:
            Action("actCloseAll")->trigger();
            break;
        case TWay::Exit:
            Action("actExit")->trigger();
            break;
        case TWay::CloseBox:
            // Closing the QWindow stands in for the close box: it gives the main window the close
            // event that the box would.
            Main()->windowHandle()->close();
            break;
        }
    }

    // What the program does once its event loop has ended.
    void FreeMainWindow()
    {
        // FMain is cleared so that the fixture no longer points at the freed window.
        Main()->Free();
        FMain = nullptr;
    }

    QStringList Messages() const { return dialogs->MessageTexts(); }

    // Opens a test module named `name`. A non-empty closeQuestion marks it busy, so closing it
    // asks that text; an empty one leaves it idle and silent.
    TfrmTestModule *TestModule(const QString &name, const QString &closeQuestion = QString())
    {
        TfrmTestModule *window = Window(OpenTestModule(name));
        window->closeQuestion = closeQuestion;
        window->busy = !closeQuestion.isEmpty();
        return window;
    }

    std::shared_ptr<HidSimAnemometer> FInstrument;
};

// ---- one window, every way of closing it ------------------------------------------

enum class TKind { Live, Import };
// Idle means opened but not started; BusyYes and BusyNo mean started, with the close question
// answered Yes or No.
enum class TState { Idle, BusyYes, BusyNo };

struct TCloseCase
{
    TKind kind;
    TWay way;
    TState state;
};

// For example, Live, Close and BusyNo give "LiveCloseBusyNo", which is used both as the test name
// and as the printed parameter.
std::string CaseText(const TCloseCase &c)
{
    const char *state = c.state == TState::Idle ? "Idle" : c.state == TState::BusyYes ? "BusyYes" : "BusyNo";
    return std::string(c.kind == TKind::Live ? "Live" : "Import") + WayName(c.way) + state;
}

void PrintTo(const TCloseCase &c, std::ostream *os)
{
    *os << CaseText(c);
}

std::string CaseName(const ::testing::TestParamInfo<TCloseCase> &info)
{
    return CaseText(info.param);
}

// 2 kinds × 5 ways × 3 states make 30 cases, with kind outermost and state innermost.
std::vector<TCloseCase> AllCloseCases()
{
    std::vector<TCloseCase> cases;
    for (TKind kind : {TKind::Live, TKind::Import}) {
        for (TWay way : kAllWays) {
            for (TState state : {TState::Idle, TState::BusyYes, TState::BusyNo})
                cases.push_back({kind, way, state});
        }
    }
    return cases;
}

class CloseQuestion : public Closing, public ::testing::WithParamInterface<TCloseCase>
{
};

TEST_P(CloseQuestion, BusyWindowAsksItsOwnQuestionAndOnlyYesClosesIt)
{
    const TCloseCase c = GetParam();
    const bool busy = c.state != TState::Idle;
    // QPointer turns null once the window is deleted, and every check after the close relies on
    // that.
    QPointer<TfrmBaseDataView> window;
    if (c.kind == TKind::Live)
        window = LiveWindow(busy);
    else
        window = ImportWindow(busy);
    // Opened after it, so that the window closed is not the active one.
    QPointer<TfrmBusiness> other = TestModule(QStringLiteral("other"));
    // The window must be connected exactly when it was started, or the case would not test what
    // its name says.
    ASSERT_EQ(window->Connected(), busy);
    // Questions from opening the windows are cleared so that Messages holds only what the close
    // asks. The answer is queued beforehand because the question comes up inside CloseBy.
    dialogs->ClearQuestions();
    if (busy)
        dialogs->AnswerMessage(c.state == TState::BusyYes ? MessageBoxFlags::IDYES : MessageBoxFlags::IDNO);

    CloseBy(c.way, window);
    Settle();

    if (!busy) {
        EXPECT_TRUE(Messages().isEmpty());
    } else {
        ASSERT_EQ(Messages(), QStringList{c.kind == TKind::Live ? kLiveQuestion : kImportQuestion});
        // Besides the text, the flags of the last question are compared, so each window and each
        // way must ask with the same flags.
        EXPECT_EQ(dialogs->LastQuestion().flags, 52);
    }
    // On No nothing closes, whatever the way: the main window is shown, and the window stays
    // listed and connected. The device stays held and the other module lives, so there are still 2
    // modules.
    if (c.state == TState::BusyNo) {
        EXPECT_TRUE(Main()->isVisible());
        ASSERT_TRUE(window);
        EXPECT_NE(Main()->FindModuleByForm(window), nullptr);
        EXPECT_TRUE(window->Connected()) << "still measuring or importing";
        EXPECT_TRUE(uHidDeviceAccess::HidBusy);
        EXPECT_TRUE(other);
        EXPECT_EQ(Main()->ModuleList().size(), 2);
        return;
    }
    // For Idle and Yes, only Exit and the close box hide the main window. The window is checked as
    // freed only after FreeMainWindow, because until then the main window still owns it.
    EXPECT_EQ(Main()->isVisible(), !EndsTheProgram(c.way));
    if (EndsTheProgram(c.way))
        FreeMainWindow();
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(uHidDeviceAccess::HidBusy);
    // The other module is freed exactly for CloseAll, Exit and CloseBox.
    EXPECT_EQ(other.isNull(), ClosesEveryModule(c.way));
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseQuestion, ::testing::ValuesIn(AllCloseCases()), CaseName);

// ---- several windows: a No anywhere keeps all of them -------------------------------

struct TAllCase
{
    TWay way;
    QList<int> answers; // to the live window, then to the busy test module
};

// For example, CloseAll with {IDYES, IDNO} gives "CloseAllYesNo".
std::string AllCaseText(const TAllCase &c)
{
    std::string name = WayName(c.way);
    for (int answer : c.answers)
        name += answer == MessageBoxFlags::IDYES ? "Yes" : "No";
    return name;
}

void PrintTo(const TAllCase &c, std::ostream *os)
{
    *os << AllCaseText(c);
}

std::string AllCaseName(const ::testing::TestParamInfo<TAllCase> &info)
{
    return AllCaseText(info.param);
}

// 3 ways × 3 answer lists make 9 cases. A lone No covers a first No that stops the asking, so no
// second answer is needed.
std::vector<TAllCase> AllCases()
{
    std::vector<TAllCase> cases;
    for (TWay way : {TWay::CloseAll, TWay::Exit, TWay::CloseBox}) {
        cases.push_back({way, {MessageBoxFlags::IDNO}});
        cases.push_back({way, {MessageBoxFlags::IDYES, MessageBoxFlags::IDNO}});
        cases.push_back({way, {MessageBoxFlags::IDYES, MessageBoxFlags::IDYES}});
    }
    return cases;
}

class CloseEverything : public Closing, public ::testing::WithParamInterface<TAllCase>
{
};

// The live window measures and one test module is busy with kTestQuestion, while the idle one asks
// nothing. The questions come in the order the modules were opened.
TEST_P(CloseEverything, EachBusyWindowIsAskedInTurnAndANoKeepsEveryWindowOpen)
{
    const TAllCase &c = GetParam();
    QPointer<TfrmRealTimeMeasure> live = LiveWindow(true);
    QPointer<TfrmTestModule> busy = TestModule(QStringLiteral("busy"), kTestQuestion);
    QPointer<TfrmTestModule> idle = TestModule(QStringLiteral("idle"));
    dialogs->ClearQuestions();
    for (int answer : c.answers)
        dialogs->AnswerMessage(answer);

    // No window is given, because these ways close everything and CloseBy does not use it for
    // them.
    CloseBy(c.way, nullptr);
    Settle();

    const bool allYes = !c.answers.contains(MessageBoxFlags::IDNO);
    // mid keeps as many questions as there are answers. With {IDNO} only kLiveQuestion is
    // expected, because the busy module is never asked.
    EXPECT_EQ(Messages(), QStringList({kLiveQuestion, kTestQuestion}).mid(0, c.answers.size()));
    // Any No keeps all three modules, including the live window after its own Yes.
    if (!allYes) {
        EXPECT_TRUE(Main()->isVisible());
        EXPECT_TRUE(live && busy && idle);
        EXPECT_EQ(Main()->ModuleList().size(), 3);
        ASSERT_TRUE(live);
        EXPECT_TRUE(live->Measuring());
        EXPECT_TRUE(uHidDeviceAccess::HidBusy);
        return;
    }
    if (EndsTheProgram(c.way))
        FreeMainWindow();
    EXPECT_TRUE(live.isNull());
    EXPECT_TRUE(busy.isNull());
    EXPECT_TRUE(idle.isNull());
    EXPECT_FALSE(uHidDeviceAccess::HidBusy);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseEverything, ::testing::ValuesIn(AllCases()), AllCaseName);

// ---- while a question is open -------------------------------------------------------

using WhileAsking = Closing;

TEST_F(WhileAsking, MeasurementGoesOnAndNoKeepsItsReadings)
{
    TfrmRealTimeMeasure *live = LiveWindow(true);
    // The data set of the data view inside the live window; each measure tick adds one reading to
    // it.
    TReadingTable *rows = live->findChild<TfrmDataView *>()->DataSet();
    dialogs->AnswerMessage(MessageBoxFlags::IDNO, [live, rows] {
        // A tick of the measurement and its answer while the box is open.
        live->MeasureTimerTimer(live->MeasureTimer);
        // The callback runs while the question is open, so the reading arriving here shows that
        // the measurement goes on behind the modal box.
        EXPECT_TRUE(WaitFor([rows] { return rows->RecordCount() == 1; }));
    });
    CloseBy(TWay::Close, live);
    // After No, the reading taken during the question is kept and measuring continues; the next
    // tick gives a second reading.
    EXPECT_EQ(rows->RecordCount(), 1);
    EXPECT_TRUE(live->Measuring());

    live->MeasureTimerTimer(live->MeasureTimer);
    EXPECT_TRUE(WaitFor([rows] { return rows->RecordCount() == 2; }));
}

// While the question is open, each other way of closing is tried and none acts, so both modules
// remain. After Yes, only the live window goes.
TEST_F(WhileAsking, AnotherCloseIsRefusedUntilTheQuestionIsAnswered)
{
    QPointer<TfrmRealTimeMeasure> live = LiveWindow(true);
    QPointer<TfrmTestModule> other = TestModule(QStringLiteral("other"));
    dialogs->ClearQuestions();
    dialogs->AnswerMessage(MessageBoxFlags::IDYES, [this] {
        Action("actClose")->trigger();
        Action("actCloseAll")->trigger();
        Action("actExit")->trigger();
        // QWindow::close returns whether the window closed; false here means the close box is
        // refused.
        EXPECT_FALSE(Main()->windowHandle()->close());
        Settle();
        EXPECT_EQ(Main()->ModuleList().size(), 2);
        EXPECT_TRUE(Main()->isVisible());
    });
    CloseBy(TWay::TabButton, live);
    Settle();
    EXPECT_EQ(Messages(), QStringList{kLiveQuestion});
    EXPECT_TRUE(live.isNull());
    EXPECT_TRUE(other);
    EXPECT_TRUE(Main()->isVisible());

    // Once answered, closing works again.
    Action("actCloseAll")->trigger();
    // With nothing busy left, Close all closes the remaining module without asking.
    EXPECT_TRUE(other.isNull());
}

// While the first question is open, one module closes itself and a busy one opens. Two Yes answers
// are queued: one for the live window and one for the late module, which must be asked too.
TEST_F(WhileAsking, WindowsThatCloseOrOpenMeanwhileAreNotMissedNorTouchedAgain)
{
    QPointer<TfrmRealTimeMeasure> live = LiveWindow(true);
    QPointer<TfrmTestModule> leaving = TestModule(QStringLiteral("leaving"));
    QPointer<TfrmTestModule> late;
    dialogs->ClearQuestions();
    dialogs->AnswerMessage(MessageBoxFlags::IDYES, [&] {
        // One module closes itself; another opens, busy, and must be asked too.
        leaving->close();
        Settle();
        EXPECT_TRUE(leaving.isNull());
        late = TestModule(QStringLiteral("late"), kTestQuestion);
    });
    dialogs->AnswerMessage(MessageBoxFlags::IDYES);
    CloseBy(TWay::CloseAll, nullptr);
    Settle();
    EXPECT_EQ(Messages(), QStringList({kLiveQuestion, kTestQuestion}));
    EXPECT_TRUE(live.isNull());
    EXPECT_TRUE(late.isNull());
    // An empty module list shows that the module opened midway was closed as well, and that the
    // freed one caused no trouble.
    EXPECT_TRUE(Main()->ModuleList().isEmpty());
}

// Free called during the question must not delete the main window while the close is still
// running. It stays until CloseBy has returned, and then goes once events run.
TEST_F(WhileAsking, MainWindowFreedMeanwhileGoesOnlyOnceTheCloseHasReturned)
{
    QPointer<TfrmRealTimeMeasure> live = LiveWindow(true);
    QPointer<TfrmMain> main = Main();
    dialogs->AnswerMessage(MessageBoxFlags::IDYES, [&main] {
        main->Free();
        EXPECT_TRUE(main);
    });
    CloseBy(TWay::Close, live);
    EXPECT_TRUE(live.isNull());
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitFor([&main] { return main.isNull(); }));
    // Cleared only after the window has really gone, so the fixture does not free it a second
    // time.
    FMain = nullptr;
    EXPECT_FALSE(uHidDeviceAccess::HidBusy);
}

// ---- a data view busy with a file ---------------------------------------------------

class ClosingWhileSaving : public Closing, public ::testing::WithParamInterface<TWay>
{
protected:
    // The data view module holding `rows` readings.
    TfrmDataView *DataView(int rows)
    {
        Action("actOpen")->trigger(); // its open dialog is cancelled
        auto *view = qobject_cast<TfrmDataView *>(Main()->GetModule(QStringLiteral("actOpen"))->Module());
        // Each row gets the value row / 10, so for 3 rows the values are 0, 0.1 and 0.2.
        for (int row = 0; row < rows; ++row)
            view->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QString(), row / 10.0);
        return view;
    }

    // Returns an empty array when the file cannot be opened, so a missing file matches neither the
    // old text nor the whole save.
    static QByteArray Read(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_P(ClosingWhileSaving, LeavesTheOldFileOrTheWholeNewOneAndNothingElse)
{
    const QString folder = dir.filePath(QStringLiteral("files"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/readings.ane");
    const QString whole = dir.filePath(QStringLiteral("whole.ane"));
    Write(file, "old readings\r\n");
    QPointer<TfrmDataView> view = DataView(3000);
    // whole.ane is an undisturbed save of the same view, kept as the reference for a completed
    // save.
    ASSERT_TRUE(view->SaveData(whole, -1));
    dialogs->ClearQuestions();

    bool closed = false;
    // The timer fires while SaveData is still writing, as the check on Saving asserts, so the
    // close arrives mid-save; `closed` proves that it ran.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(view && view->Saving());
        CloseBy(GetParam(), view);
        closed = true;
    });
    if (view)
        view->SaveData(file, -1);
    ASSERT_TRUE(closed);
    Settle();

    EXPECT_TRUE(Messages().isEmpty()) << "a data view has no question of its own";
    const QByteArray saved = Read(file);
    // The file must hold either the old text or exactly the complete new content, never a partial
    // write.
    EXPECT_TRUE(saved == "old readings\r\n" || saved == Read(whole)) << saved.left(200).constData();
    // Hidden files are listed too, so a leftover temporary file of any kind would fail this check.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("readings.ane")});
    if (EndsTheProgram(GetParam()))
        FreeMainWindow();
    // Ways that close every module leave the view freed; TabButton and Close may leave it open.
    EXPECT_TRUE(view.isNull() || !ClosesEveryModule(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingWhileSaving, ::testing::ValuesIn(kAllWays),
                         [](const ::testing::TestParamInfo<TWay> &info) {
                             return std::string(WayName(info.param));
                         });

// Close all, started during a save, is answered No at the live window's question. The save still
// ends, and rereading the file gives all 3000 records.
TEST_F(Closing, NoToTheLiveWindowKeepsABusyDataViewOpenAndItsSaveEnds)
{
    QPointer<TfrmRealTimeMeasure> live = LiveWindow(true);
    Action("actOpen")->trigger();
    QPointer<TfrmDataView> view =
            qobject_cast<TfrmDataView *>(Main()->GetModule(QStringLiteral("actOpen"))->Module());
    for (int row = 0; row < 3000; ++row)
        view->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QString(), row / 10.0);
    dialogs->ClearQuestions();
    dialogs->AnswerMessage(MessageBoxFlags::IDNO);
    QTimer::singleShot(0, [this] { CloseBy(TWay::CloseAll, nullptr); });
    const QString file = dir.filePath(QStringLiteral("readings.ane"));
    EXPECT_TRUE(view->SaveData(file, -1));
    EXPECT_EQ(Messages(), QStringList{kLiveQuestion});
    ASSERT_TRUE(live && view);
    EXPECT_TRUE(live->Measuring());
    // A separate data view without a parent reads the saved file back and is freed afterwards.
    TfrmDataView *reader = TfrmBase::Create<TfrmDataView>(nullptr);
    EXPECT_TRUE(reader->OpenData(file));
    EXPECT_EQ(reader->RecordCount(), 3000);
    reader->Free();
}

} // namespace

#include "moc_MainWindowTest.cpp"
