// The whole program on the simulated instrument, in a temporary program
// folder with the shipped language files: live measurement, unplugging,
// saving, opening, export, printing, a language switch, closing and the
// settings file left behind.
#include "MainWindowTest.h"

#include "GridPreview.h"
#include "ReadingTable.h"
#include "uModule.h"
#include "ufrmDataView.h"
#include "ufrmRealTimeMeasure.h"

#include <QDir>
#include <QMenu>
#include <QTabWidget>

namespace {

// The answer of an instrument measuring 3.5 m/s at 21.5 °C, and one
// measuring no wind.
const QByteArray kReading = HidSimAnemometer::EncodeReading(0x8000 | 0x2000 | 0x0100, 35, 0xFF, 215, 0xFF);
const QByteArray kZeroReading = HidSimAnemometer::EncodeReading(0x8000 | 0x2000 | 0x0100, 0, 0, 215, 0xFF);

// Unlike ShippedLanguage, this fixture copies every shipped language file and then runs the units'
// start-up steps.
class Program : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The language files the build put beside the program.
        const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/../language"));
        // Copy results are ignored except for chinese.ini, which the first test switches to.
        for (const QString &name : shipped.entryList({QStringLiteral("*.ini")}, QDir::Files))
            QFile::copy(shipped.filePath(name), LanguagePath(name));
        ASSERT_TRUE(QFile::exists(LanguagePath(QStringLiteral("chinese.ini"))));
        // Runs after the copy, so the units start with the language files already present.
        StartUnits();
    }

    // The start-up steps of the program's units, on the temporary folder.
    static void StartUnits()
    {
        TPublicHelper::InitializeClass();
        // Set again between the two start-up steps, so TfrmBusiness::InitializeClass sees the
        // value MainWindowTest::SetUp chose.
        uPublic::SystemLanguage = 0;
        TfrmBusiness::InitializeClass();
        uHidDeviceAccess::HidBusy = false;
    }

    // One tick of the live window's timer, and its answer shown as a row.
    static void Tick(TfrmRealTimeMeasure *live, TReadingTable *rows)
    {
        // The new row may appear only after the timer call returns. WaitFor waits for the count to
        // grow, and the tick fails if it never does.
        const int before = rows->RecordCount();
        live->MeasureTimerTimer(live->MeasureTimer);
        ASSERT_TRUE(WaitFor([rows, before] { return rows->RecordCount() > before; }));
    }

    // Returns the first TfrmDataView among all descendants, or null when there is none.
    static TfrmDataView *DataViewOf(QWidget *window)
    {
        for (QWidget *child : window->findChildren<QWidget *>()) {
            if (auto *view = qobject_cast<TfrmDataView *>(child))
                return view;
        }
        return nullptr;
    }

    QString File(const char *name) const { return dir.filePath(QLatin1String(name)); }
};

TEST_F(Program, MeasureSaveOpenExportPrintTranslateAndClose)
{
    // The instrument is plugged in before the window is shown, so the first device notice already
    // finds it.
    auto instrument = HidSimBus::Instance().PlugNew();
    instrument->SetReading(kReading);
    TfrmMain *main = ShownMain();
    EXPECT_EQ(main->Caption(), QStringLiteral("Quorvel"));
    EXPECT_TRUE(main->isMaximized());

    // Live measurement.
    Action("actRealTimeMeasure")->trigger();
    auto *live = qobject_cast<TfrmRealTimeMeasure *>(main->GetActiveModule()->Module());
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->Start());
    TReadingTable *rows = DataViewOf(live)->DataSet();
    // Three readings of 3.5 m/s and then one of zero give 4 rows. Rows 0 and 3 are checked again
    // after the file is reopened.
    for (int tick = 0; tick < 3; ++tick)
        Tick(live, rows);
    instrument->SetReading(kZeroReading);
    Tick(live, rows);
    EXPECT_EQ(rows->RecordCount(), 4);
    EXPECT_EQ(rows->Text(0, ReadingFields::Unit).toString(), QStringLiteral("m/s"));
    Update();
    EXPECT_EQ(StatusText(), QStringLiteral("Real time measure Connected"));
    // The tag is 2 while connected and measuring, and 0 after the unplug below.
    EXPECT_EQ(main->StatusTag(), 2);
    // Saving stays disabled while the measurement runs.
    EXPECT_FALSE(Action("actSave")->isEnabled());

    // Unplugged: disconnected, in red.
    HidSimBus::Instance().Unplug(instrument);
    Settle();
    Update();
    EXPECT_EQ(StatusText(), QStringLiteral("Disconnected"));
    EXPECT_EQ(main->StatusTag(), 0);
    // Unplugged, the status text is drawn reddish: red above 150, green below 100.
    const QColor colour = TextColourOfPanel0(Component<TStatusBar>("StatusBar"));
    EXPECT_GT(colour.red(), 150);
    EXPECT_LT(colour.green(), 100);

    // Saved once the measurement stops.
    live->Stop();
    // Update re-evaluates the actions now that the measurement has stopped.
    Update();
    ASSERT_TRUE(Action("actSave")->isEnabled());
    const QString saved = File("readings.ane");
    // The scripted dialog answers the next file dialog with this path.
    dialogs->AnswerFile(saved);
    Action("actSave")->trigger();
    ASSERT_TRUE(QFile::exists(saved));

    // Opened into the stand-alone data view as a new group.
    dialogs->AnswerFile(saved);
    Action("actOpen")->trigger();
    // The stand-alone data view is registered as a module under the name "actOpen".
    TModule *dataModule = main->GetModule(QStringLiteral("actOpen"));
    ASSERT_NE(dataModule, nullptr);
    auto *view = qobject_cast<TfrmDataView *>(dataModule->Module());
    EXPECT_EQ(view->RecordCount(), 4);
    EXPECT_EQ(main->GetActiveModule(), dataModule);
    EXPECT_EQ(view->DataSet()->MeaValue(0), 3.5);
    EXPECT_EQ(view->DataSet()->MeaValue(3), 0.0);

    // Exported and printed from the active data view.
    Update();
    const QString workbook = File("readings.xls");
    dialogs->AnswerFile(workbook);
    Action("actExport")->trigger();
    QFile exported(workbook);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The workbook must begin with "PK", the signature of a zip container.
    EXPECT_TRUE(exported.read(2) == "PK");

    const QString pdf = File("readings.pdf");
    bool previewed = false;
    dialogs->AnswerPrintToFile(pdf);
    // Printing shows a modal preview. WhenModal triggers its print action, which prints to the
    // scripted PDF, then closes the modal if it is still open so the call below returns.
    WhenModal([&previewed](QWidget *modal) {
        auto *preview = qobject_cast<TGridPreview *>(modal);
        if (preview) {
            previewed = true;
            preview->findChild<QAction *>(QStringLiteral("actPrint"))->trigger();
        }
        if (modal->isVisible())
            modal->close();
    });
    Action("actPrint")->trigger();
    EXPECT_TRUE(previewed);
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // A PDF file begins with "%PDF".
    EXPECT_TRUE(printed.read(4) == "%PDF");

    // Chinese, at once and recorded.
    QAction *chinese = LanguageItem(QStringLiteral("简体中文 Simplified Chinese"));
    ASSERT_NE(chinese, nullptr);
    chinese->trigger();
    EXPECT_EQ(Component<QMenu>("mniFile")->title(), QStringLiteral("文件(&F)"));
    EXPECT_EQ(Action("actOpen")->text(), QStringLiteral("打开(&O)"));
    Update();
    EXPECT_EQ(StatusText(), QStringLiteral("未连接"));
    // The choice is written to Config.ini right away, not only when the program ends.
    EXPECT_TRUE(Config().contains("[Config]\nlanguage=chinese\n"));

    // Close all, then the program ends.
    QPointer<TfrmBusiness> liveWindow = live;
    Action("actCloseAll")->trigger();
    // Close all frees the live window, so the guarded pointer turns null, and the instrument is
    // released.
    EXPECT_TRUE(liveWindow.isNull());
    EXPECT_TRUE(main->ModuleList().isEmpty());
    EXPECT_FALSE(uHidDeviceAccess::HidBusy);
    main->close();
    main->Free();
    // Cleared so that TearDown does not free the window a second time.
    FMain = nullptr;

    // Read again after the main window is freed, to check the settings it left behind.
    const QByteArray config = Config();
    EXPECT_TRUE(config.contains("[Config]\nlanguage=chinese\n")) << config.constData();
    for (const char *key :
         {"CompanyName=", "ReceZeroWind=1", "FontSize=8", "FontName=", "VID=1234", "PID=5678"})
        EXPECT_TRUE(config.contains(key)) << key << "\n" << config.constData();
}

TEST_F(Program, ClosingTheMainWindowWhileMeasuringAsksAndYesStopsTheMeasurement)
{
    HidSimBus::Instance().PlugNew()->SetReading(kReading);
    TfrmMain *main = ShownMain();
    Action("actRealTimeMeasure")->trigger();
    auto *live = qobject_cast<TfrmRealTimeMeasure *>(main->GetActiveModule()->Module());
    ASSERT_TRUE(live->Start());
    ASSERT_TRUE(uHidDeviceAccess::HidBusy);
    QPointer<TfrmRealTimeMeasure> window = live;
    // Yes is scripted as the answer to the close question the busy live window asks.
    dialogs->AnswerMessage(MessageBoxFlags::IDYES);
    Action("actExit")->trigger();
    // Exactly one question is asked when the program exits while measuring.
    ASSERT_EQ(dialogs->Questions().size(), 1);
    EXPECT_EQ(dialogs->LastQuestion().text, QStringLiteral("Real time measuring, close?"));
    EXPECT_FALSE(main->isVisible());
    main->Free();
    FMain = nullptr;
    // The live window is gone only once the main window has been freed.
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(uHidDeviceAccess::HidBusy);
}

} // namespace

#include "moc_MainWindowTest.cpp"
