/*
 * Checks the import window against FAnemometer holding stored records. Each test plugs the
 * instrument, loads its records and announced count, starts TfrmImport and waits for the header
 * answer plus one answer per record. The records become table rows and chart points only when the
 * import ends, after ten import timer ticks with no further report. QuietTicks therefore drives
 * ImportTimerTimer by hand. The fixture's helpers reach the embedded data view, its reading table
 * and its progress bar; the bar is shown while records arrive and hidden when the import ends.
 */
#include "../dataview/DataViewTest.h"
#include "../platform/data/CommaNumbers.h"
#include "Chart.h"
#include "ChartPrinting.h"
#include "InstrumentTest.h"
#include "PdfFile.h"
#include "PrintSetup.h"
#include "ufrmImport.h"
#include "ufrmRealTimeMeasure.h"

#include <QAction>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

namespace {

namespace Flag {
// Bits of a record's 16-bit flag word as passed to Reading. A word without Vel is imported as a
// FLOW record, as the first record of the records test shows.
constexpr quint16 Vel = 0x8000, Negative = 0x4000, Celsius = 0x2000, Mph = 0x1000, Knots = 0x0800,
                  Ms = 0x0100, Imperial = 0x0008;
}

// Each test starts from a newly opened TfrmImport held in W. Tests that close the window set W to
// nullptr so that no later step uses the freed window.
class ImportTest : public InstrumentTest
{
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        W = Open<TfrmImport>();
    }

    // Starts an import from an instrument holding these records and waits
    // for its header and records.
    void Import(const QList<QByteArray> &records, int announced = -1)
    {
        // The instrument is plugged only once, so a second Import in the same test reuses the
        // FAnemometer that is already connected.
        if (!FAnemometer)
            Plug();
        FAnemometer->SetStoredRecords(records);
        // With the default of -1 the header announces as many records as are stored: five records
        // give a bar maximum of 5, while the short-import test announces 7 for two records.
        FAnemometer->SetAnnouncedCount(announced);
        ASSERT_TRUE(W->Start());
        // CountAnswers takes its baseline after Start. The wait needs one answer for the header
        // plus one per record, so three records wait for FAnswers + 4.
        CountAnswers();
        ASSERT_TRUE(WaitForAnswers(FAnswers + static_cast<int>(records.size()) + 1));
    }

    // Ten ticks of the import timer without a report.
    void QuietTicks(int ticks = 10)
    {
        // Each call is one tick as the timer would deliver it. The import ends on the tenth quiet
        // tick, so nine ticks leave it running.
        for (int tick = 0; tick < ticks; ++tick)
            W->ImportTimerTimer(W->ImportTimer);
    }

    // The window embeds a data view. These helpers reach its reading table and progress bar
    // through DataViewOf, so they need the view to exist.
    TfrmDataView *View() const { return DataViewOf(W); }
    TReadingTable *Rows() const { return View()->DataSet(); }
    int RowCount() const { return Rows()->RecordCount(); }
    QString Text(int row, int field) const { return Rows()->Text(row, field).toString(); }
    QProgressBar *Bar() const { return View()->ProgressBar(); }

    TfrmImport *W = nullptr;
};

TEST_F(ImportTest, NewWindowShowsItsDesign)
{
    EXPECT_EQ(W->windowTitle(), QStringLiteral("Import data"));
    EXPECT_EQ(W->pnlRight->width(), 330);
    EXPECT_EQ(W->pnlRightChart1->height(), 235);
    EXPECT_EQ(W->Chart1->Title(), QStringLiteral("VEL(units:m/s)"));
    EXPECT_EQ(W->Chart2->Title(), QStringLiteral("Temperature(Unit :°C)"));
    EXPECT_EQ(W->actStart->text(), QStringLiteral("Start to Import"));
    EXPECT_FALSE(W->Importing());
    ASSERT_NE(View(), nullptr);
    // A new window keeps the bar hidden until an import starts, and it holds no rows.
    EXPECT_TRUE(Bar()->isHidden());
    EXPECT_TRUE(W->IsEmpty());
}

TEST_F(ImportTest, RecordsAfterTheHeaderBecomeRowsAndChartPoints)
{
    const QList<QByteArray> records{
            // FLOW in CMM with an area of 1.5
            Reading(0, 123, 0, 15, 0xFF),
            // VEL in Fahrenheit: the row keeps 68 °F, the chart gets 20 °C
            Reading(Flag::Vel | Flag::Ms, 35, 0xFF, 68, 0),
            // knots: 19.44 knots are 10 m/s on the chart
            Reading(Flag::Vel | Flag::Celsius | Flag::Knots, 1944, 0xFE, 215, 0xFF),
            // mph and m/s: the unit text is m/s but the divisor stays 2.24
            Reading(Flag::Vel | Flag::Celsius | Flag::Mph | Flag::Ms, 224, 0xFF, 200, 0xFF),
            // stored records have no sign bit, and a zero is recorded like any other value
            Reading(Flag::Vel | Flag::Celsius | Flag::Negative | Flag::Ms, 0, 0, 50, 0xFF),
    };
    // Import returns once every record has been answered, yet no row exists yet: records are
    // decoded only when the import ends.
    Import(records);
    EXPECT_FALSE(Bar()->isHidden());
    EXPECT_EQ(Bar()->minimum(), 0);
    EXPECT_EQ(Bar()->maximum(), 5);
    EXPECT_EQ(Bar()->value(), 5); // one step per record received
    // The bar has already reached the announced five, but the table stays empty until the quiet
    // ticks end the import.
    EXPECT_EQ(RowCount(), 0);

    // Nine quiet ticks keep the import running. The tenth ends it, releases HidBusy and hides the
    // bar.
    QuietTicks(9);
    EXPECT_TRUE(W->Importing());
    QuietTicks(1);
    EXPECT_FALSE(W->Importing());
    EXPECT_FALSE(uHidDeviceAccess::HidBusy);
    EXPECT_TRUE(Bar()->isHidden());

    // Row texts keep each record's own units while the charts are converted. Row 1 holds 68 °F but
    // its chart point is 20 °C, and row 2 keeps 19.44 knots but charts 10 m/s.
    ASSERT_EQ(RowCount(), 5);
    EXPECT_EQ(Text(0, ReadingFields::Mode), QStringLiteral("FLOW"));
    EXPECT_EQ(Text(0, ReadingFields::Unit), QStringLiteral("CMM"));
    EXPECT_EQ(Text(0, ReadingFields::Area), QStringLiteral("1.5"));
    EXPECT_EQ(Text(0, ReadingFields::TempUnit), QString());
    EXPECT_DOUBLE_EQ(Rows()->MeaValue(0), 123);

    EXPECT_EQ(Text(1, ReadingFields::Mode), QStringLiteral("VEL"));
    EXPECT_EQ(Text(1, ReadingFields::Unit), QStringLiteral("m/s"));
    EXPECT_EQ(Text(1, ReadingFields::Temperature), QStringLiteral("68"));
    EXPECT_EQ(Text(1, ReadingFields::TempUnit), QStringLiteral("°F"));
    EXPECT_EQ(Text(1, ReadingFields::Area), QString());
    // Speed 35 with exponent 0xFF gives 3.5, the same scaling by which 1944 with 0xFE gives 19.44
    // and temperature 215 with 0xFF gives 21.5.
    EXPECT_DOUBLE_EQ(Rows()->MeaValue(1), 3.5);
    EXPECT_EQ(Text(2, ReadingFields::Unit), QStringLiteral("knots"));
    EXPECT_DOUBLE_EQ(Rows()->MeaValue(2), 19.44);
    EXPECT_EQ(Text(3, ReadingFields::Unit), QStringLiteral("m/s"));
    // The mph and m/s row shows m/s and 22.4, while its chart point below is 10: the chart still
    // divides 22.4 by 2.24.
    EXPECT_DOUBLE_EQ(Rows()->MeaValue(3), 22.4);
    // Temperature 50 with exponent 0xFF is 5 degrees, and the zero-speed record still becomes the
    // fifth row.
    EXPECT_EQ(Text(4, ReadingFields::Temperature), QStringLiteral("5"));

    // The FLOW record has no point: four VEL points on each chart.
    ASSERT_EQ(W->Series1->Count(), 4);
    ASSERT_EQ(W->Series2->Count(), 4);
    EXPECT_DOUBLE_EQ(W->Series1->YValue(0), 3.5);
    EXPECT_DOUBLE_EQ(W->Series2->YValue(0), 20);
    // Near rather than exact, because 19.44 / 1.944 and 22.4 / 2.24 need not come out as exactly
    // 10 in binary floating point.
    EXPECT_NEAR(W->Series1->YValue(1), 10, 1e-12);
    EXPECT_NEAR(W->Series1->YValue(2), 10, 1e-12);
    EXPECT_DOUBLE_EQ(W->Series1->YValue(3), 0);
    EXPECT_DOUBLE_EQ(W->Series2->YValue(3), 5);
    // X values count only the charted points, so the fifth record is the fourth VEL point and sits
    // at x = 3; the FLOW row before it takes no index.
    EXPECT_DOUBLE_EQ(W->Series1->XValue(3), 3);
    // A complete import that matches its announced count shows no message box.
    EXPECT_TRUE(FDialogs->Questions().isEmpty());
}

TEST_F(ImportTest, FewerRecordsThanAnnouncedEndQuietlyWithWhatCame)
{
    Import({Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 10, 0, 200, 0xFF),
            Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 20, 0, 200, 0xFF)},
           7);
    // The bar takes the announced 7 as its maximum but stops at the 2 records received. The quiet
    // ticks still end the import with those two rows and no message.
    EXPECT_EQ(Bar()->maximum(), 7);
    EXPECT_EQ(Bar()->value(), 2);
    QuietTicks();
    EXPECT_EQ(RowCount(), 2);
    EXPECT_TRUE(FDialogs->Questions().isEmpty());
}

TEST_F(ImportTest, OneAnnouncedRecordGivesAValidProgressRange)
{
    // One record with the default count gives a range of 0 to 1 rather than an empty range.
    Import({Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 10, 0, 200, 0xFF)});
    EXPECT_EQ(Bar()->minimum(), 0);
    EXPECT_EQ(Bar()->maximum(), 1);
    QuietTicks();
    EXPECT_EQ(RowCount(), 1);
}

// A user slow to answer: the import timer ticks ten times while the first
// message box is open, as it does in the box's own event loop.
class TSlowUser : public TScriptedDialogProvider
{
public:
    explicit TSlowUser(TfrmImport *window) : FWindow(window) { }

    // Answers as scripted. Then, on the outermost box only, it runs up to ten import ticks,
    // stopping early once the timer is no longer active. FOpen marks a box in progress, so a box
    // shown during those ticks does not start another round of ticks.
    int MessageBox(QWidget *parent, const QString &text, const QString &caption, int flags) override
    {
        const int answer = TScriptedDialogProvider::MessageBox(parent, text, caption, flags);
        // std::exchange sets FOpen and returns its old value, so only a call made while no box is
        // open enters the loop.
        if (!std::exchange(FOpen, true)) {
            for (int tick = 0; tick < 10 && FWindow->ImportTimer->isActive(); ++tick)
                FWindow->ImportTimerTimer(FWindow->ImportTimer);
            FOpen = false;
        }
        return answer;
    }

private:
    TfrmImport *FWindow;
    bool FOpen = false;
};

TEST_F(ImportTest, RecordingOrEmptyInstrumentRefusesTheImportWithOneMessage)
{
    struct TRefusal
    {
        const char *name;
        bool recording;
        const char *message;
    };
    const TRefusal cases[] = {
            {"recording", true, "Quorvel Unit in Recording Can not to Import Data."},
            {"no record stored", false, "No recorde in Quorvel Unit."},
    };
    // TSlowUser becomes the dialog provider. TRestore puts the previous provider back when the
    // test leaves scope, also after a failed ASSERT. The raw pointer user stays usable while the
    // provider it was moved into remains installed.
    auto *user = new TSlowUser(W);
    struct TRestore
    {
        std::unique_ptr<IDialogProvider> Previous;
        ~TRestore() { DialogProvider::Install(std::move(Previous)); }
    } restore{DialogProvider::Install(std::unique_ptr<IDialogProvider>(user))};
    Plug();
    // Each case restarts on the same plugged instrument. A recording instrument is refused even
    // with a record stored, while an idle one is refused for having none.
    for (const TRefusal &c : cases) {
        SCOPED_TRACE(c.name);
        user->ClearQuestions();
        FAnemometer->SetRecording(c.recording);
        FAnemometer->SetStoredRecords(c.recording ? QList<QByteArray>{Reading(0, 1, 0, 1, 0)}
                                                  : QList<QByteArray>{});
        ASSERT_TRUE(W->Start());
        CountAnswers();
        // The refusal box is shown during the import, and TSlowUser ticks the timer while it is
        // open. The test only waits for the import to stop; it does not tick itself.
        ASSERT_TRUE(WaitFor([this] { return !W->Importing(); }));
        // Exactly one message, even though up to ten ticks ran while the box was open, so ending
        // the import on quiet ticks adds no second box.
        ASSERT_EQ(user->Questions().size(), 1);
        EXPECT_EQ(user->LastQuestion().text, QString::fromUtf8(c.message));
        EXPECT_EQ(user->LastQuestion().flags, 48);
        EXPECT_FALSE(uHidDeviceAccess::HidBusy);
        EXPECT_TRUE(Bar()->isHidden());
        EXPECT_EQ(RowCount(), 0);
    }
}

TEST_F(ImportTest, SilentInstrumentEndsTheImportAfterTenTicksWithoutMessage)
{
    Plug();
    FAnemometer->SetSilent(true);
    ASSERT_TRUE(W->Start());
    // Start claims the instrument at once: Importing, HidBusy and Busy all hold before any answer
    // has come.
    EXPECT_TRUE(W->Importing());
    EXPECT_TRUE(uHidDeviceAccess::HidBusy);
    EXPECT_TRUE(W->Busy());
    // Ten quiet ticks with no header end the import and free the instrument without a message.
    QuietTicks();
    EXPECT_FALSE(W->Importing());
    EXPECT_FALSE(uHidDeviceAccess::HidBusy);
    EXPECT_EQ(RowCount(), 0);
    EXPECT_TRUE(FDialogs->Questions().isEmpty());
}

TEST_F(ImportTest, StartRefusedWithoutInstrumentAndIgnoredWhileImporting)
{
    // Without a plugged instrument Start fails and shows one message.
    EXPECT_FALSE(W->Start());
    ASSERT_EQ(FDialogs->Questions().size(), 1);
    EXPECT_EQ(FDialogs->LastQuestion().text, QStringLiteral("Quorvel is disconnected."));
    EXPECT_EQ(FDialogs->LastQuestion().flags, 16);

    Plug();
    FAnemometer->SetSilent(true);
    ASSERT_TRUE(W->Start());
    // A second Start during the import returns true but writes nothing more to the instrument and
    // shows no message, so WriteCount stays 1.
    EXPECT_TRUE(W->Start());
    EXPECT_EQ(FAnemometer->WriteCount(), 1);
    EXPECT_EQ(FDialogs->Questions().size(), 1);
}

TEST_F(ImportTest, SecondImportIsAppendedBelowTheFirst)
{
    Import({Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 10, 0, 200, 0xFF),
            Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 20, 0, 200, 0xFF)});
    // The first import must end before the second starts, because Start during an import is
    // ignored and no new answers would come.
    QuietTicks();
    Import({Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 30, 0, 200, 0xFF)});
    QuietTicks();
    ASSERT_EQ(RowCount(), 3);
    EXPECT_DOUBLE_EQ(Rows()->MeaValue(2), 30);
    ASSERT_EQ(W->Series1->Count(), 3);
    // New points continue the index after the first import's two points, so the third record sits
    // at x = 2.
    EXPECT_DOUBLE_EQ(W->Series1->XValue(2), 2);
    EXPECT_DOUBLE_EQ(W->Series1->YValue(2), 30);
}

TEST_F(ImportTest, ImportSavedUnderADecimalCommaLocaleOpensWithTheSameNumbersAndUnits)
{
    // The user's separators of a German or French desktop, and the C
    // library's numbers with a decimal comma, made from C.UTF-8.
    const TLocaleSeparators separators(QStringLiteral(","), QStringLiteral("."));
    // Both objects live until the test ends, so the import, the save and the reopen all run under
    // these separators and numbers.
    const TCommaNumbers comma;
    Import({Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 25, 0xFF, 201, 0xFF), // 2.5 m/s at 20.1 °C
            Reading(Flag::Vel | Flag::Ms, 30, 0xFF, 685, 0xFF), // 3 m/s at 68.5 °F
            Reading(0, 40, 0xFF, 12, 0xFE)}); // FLOW of 4 CMM through 0.12
    QuietTicks();
    ASSERT_EQ(RowCount(), 3);

    const QString path = FDir.filePath(QStringLiteral("import.ane"));
    ASSERT_TRUE(View()->SaveData(path, -1));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Every nonempty saved line has exactly seven commas, that is eight fields, so no decimal
    // comma ended up inside a field.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.isEmpty()) {
            EXPECT_EQ(line.count(','), 7) << line.constData();
        }
    }

    // A second data view reads the file back, so numbers and units must survive the save and load
    // under the comma locale.
    auto *opened = Open<TfrmDataView>();
    ASSERT_TRUE(opened->OpenData(path));
    TReadingTable *read = opened->DataSet();
    ASSERT_EQ(read->RecordCount(), 3);
    const struct
    {
        int row;
        double value;
        const char16_t *temperature, *tempUnit, *area;
    } expected[] = {
            {0, 2.5, u"20.1", u"°C", u""},
            {1, 3, u"68.5", u"°F", u""},
            {2, 4, u"", u"°C", u"0.12"}, // a flow reading has no temperature unit to keep
    };
    for (const auto &e : expected) {
        EXPECT_DOUBLE_EQ(read->MeaValue(e.row), e.value) << e.row;
        EXPECT_EQ(read->Text(e.row, ReadingFields::Temperature).toString(), QString::fromUtf16(e.temperature)) << e.row;
        EXPECT_EQ(read->Text(e.row, ReadingFields::TempUnit).toString(), QString::fromUtf16(e.tempUnit)) << e.row;
        EXPECT_EQ(read->Text(e.row, ReadingFields::Area).toString(), QString::fromUtf16(e.area)) << e.row;
        // The imported rows hold the same texts as the rows read back.
        EXPECT_EQ(Text(e.row, ReadingFields::Temperature), QString::fromUtf16(e.temperature)) << e.row;
        EXPECT_EQ(Text(e.row, ReadingFields::Area), QString::fromUtf16(e.area)) << e.row;
    }
}

TEST_F(ImportTest, IndexChartsMoveAndZoomOnlyBeyondSixtyPoints)
{
    QList<QByteArray> records;
    for (int i = 0; i < 61; ++i)
        records.append(Reading(Flag::Vel | Flag::Celsius | Flag::Ms, static_cast<quint16>(i), 0, 200, 0xFF));
    // Sixty points fill the charts. With that many points, moving and zooming leave the automatic
    // bottom axis as it is.
    Import(records.mid(0, 60));
    QuietTicks();
    const double fitted = W->Chart1->BottomAxis().Maximum();
    EXPECT_DOUBLE_EQ(fitted, 59); // the axis fits every point
    W->actMoveRight->trigger();
    W->actZoomAll->trigger();
    EXPECT_DOUBLE_EQ(W->Chart1->BottomAxis().Maximum(), fitted);
    EXPECT_TRUE(W->Chart1->BottomAxis().Automatic());

    // The sixty-first point crosses the limit, so the move and zoom actions now change the bottom
    // axis on both charts.
    Import(records.mid(60));
    QuietTicks();
    ASSERT_EQ(W->Series1->Count(), 61);
    // The bottom axis fits the points: 0 to 60.
    W->actMoveLeft->trigger();
    EXPECT_DOUBLE_EQ(W->Chart1->BottomAxis().Minimum(), 0);
    EXPECT_DOUBLE_EQ(W->Chart1->BottomAxis().Maximum(), 45);
    EXPECT_DOUBLE_EQ(W->Chart2->BottomAxis().Maximum(), 45);
    // The range is set by hand so the next move starts from a known span of 60. It moves by a
    // quarter of that span, 15, to 15–75 on both charts.
    W->Chart1->BottomAxis().SetMinMax(0, 60);
    W->actMoveRight->trigger();
    EXPECT_DOUBLE_EQ(W->Chart1->BottomAxis().Minimum(), 15);
    EXPECT_DOUBLE_EQ(W->Chart1->BottomAxis().Maximum(), 75);
    EXPECT_DOUBLE_EQ(W->Chart2->BottomAxis().Minimum(), 15);
    // Zoom all fits every point again, and the top becomes 61 for the 61 points on both charts.
    W->actZoomAll->trigger();
    EXPECT_DOUBLE_EQ(W->Chart1->BottomAxis().Minimum(), 0);
    EXPECT_DOUBLE_EQ(W->Chart1->BottomAxis().Maximum(), 61);
    EXPECT_DOUBLE_EQ(W->Chart2->BottomAxis().Maximum(), 61);

    bool handled = false;
    // ActionList1Update recomputes the action states before Clear is triggered. Clear then empties
    // the table and both series.
    W->ActionList1Update(nullptr, handled);
    ASSERT_TRUE(W->actClear->isEnabled());
    W->actClear->trigger();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(W->Series1->Count(), 0);
    EXPECT_EQ(W->Series2->Count(), 0);
}

TEST_F(ImportTest, DecodingCountsAsBusyRefusesStartAndCloseAndDefersAFree)
{
    QList<QByteArray> records;
    for (int i = 0; i < 20; ++i)
        records.append(Reading(Flag::Vel | Flag::Celsius | Flag::Ms, static_cast<quint16>(i), 0, 200, 0xFF));
    Import(records);
    // The window is shown so that close() is tried on a visible window.
    W->show();
    // The QPointer becomes null once the deferred free finally deletes the window.
    QPointer<TfrmImport> window(W);
    bool checked = false;
    // The check runs from inside decoding. The bar's value changes while records are decoded after
    // the import has ended, so Importing is already false while Busy is still true; checked limits
    // the check to one run.
    QObject::connect(Bar(), &QProgressBar::valueChanged, W, [&] {
        if (checked || W->Importing() || Bar()->value() == 0)
            return;
        checked = true;
        EXPECT_TRUE(W->Busy());
        EXPECT_FALSE(W->Start());
        EXPECT_EQ(FDialogs->LastQuestion().text, QStringLiteral("Import data is runing, operate fail!"));
        bool handled = false;
        W->ActionList1Update(nullptr, handled);
        EXPECT_FALSE(W->actStart->isEnabled());
        EXPECT_FALSE(W->close());
        EXPECT_TRUE(W->isVisible());
        Close(W); // waits until the decoding has returned
        // The window is still alive here, inside the decoding, so the free has been deferred.
        EXPECT_TRUE(window);
    });
    QuietTicks();
    ASSERT_TRUE(checked);
    ASSERT_TRUE(window);
    EXPECT_EQ(RowCount(), 20);
    EXPECT_FALSE(W->Busy());
    // Once decoding has returned, the deferred free goes through. W is cleared so that the fixture
    // does not touch the freed window.
    ASSERT_TRUE(WaitFor([&window] { return window.isNull(); }));
    W = nullptr;
}

TEST_F(ImportTest, CloseWhileImportingAsksAndDestructionAbandonsTheImport)
{
    Plug();
    FAnemometer->SetStoredRecords({Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 10, 0, 200, 0xFF)});
    ASSERT_TRUE(W->Start());
    CountAnswers();
    // Two answers, the header and the one record, mean the import is under way when the close is
    // asked.
    ASSERT_TRUE(WaitForAnswers(2));
    bool canClose = true;
    // The next message box answers No, so the close query refuses.
    FDialogs->AnswerMessage(MessageBoxFlags::IDNO);
    W->FormCloseQuery(W, canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(FDialogs->LastQuestion().text, QStringLiteral("Import is runing, close?"));
    EXPECT_EQ(FDialogs->LastQuestion().flags, 52);
    FDialogs->AnswerMessage(MessageBoxFlags::IDYES);
    // Yes allows the close but leaves the import running.
    W->FormCloseQuery(W, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(W->Importing());

    // Destroying the window abandons the import. HidBusy is released and no read-data handler is
    // left set.
    Close(W);
    W = nullptr;
    EXPECT_FALSE(uHidDeviceAccess::HidBusy);
    EXPECT_FALSE(THidDeviceAccess::Create()->OnReadData());
}

TEST_F(ImportTest, PrintGraphPrintsTemperatureThenVelocity)
{
    PrintSetup::Reset();
    // No printer is available, so each chart goes through a print dialog answered with a PDF file.
    // Waits are recorded instead of slept.
    ChartPrinting::SetAvailability([] { return false; });
    QList<int> waits;
    const auto previousWait = ChartPrinting::SetWaitHandler([&waits](int ms) { waits.append(ms); });
    const QString temperature = FDir.filePath(QStringLiteral("t.pdf"));
    const QString velocity = FDir.filePath(QStringLiteral("v.pdf"));
    FDialogs->AnswerPrintToFile(temperature);
    FDialogs->AnswerPrintToFile(velocity);
    W->actPrintChart->trigger();
    // The handlers are restored before the assertions, so an assertion that ends the test early
    // does not leave them set.
    ChartPrinting::SetWaitHandler(previousWait);
    ChartPrinting::SetAvailability(nullptr);
    PrintSetup::Reset();

    ASSERT_EQ(FDialogs->Questions().size(), 2);
    // The temperature chart, Chart2, is asked for first and the velocity chart second. Each dialog
    // is captioned with its chart's title, whitespace simplified.
    EXPECT_EQ(FDialogs->Questions().at(0).caption, W->Chart2->Title().simplified());
    EXPECT_EQ(FDialogs->Questions().at(1).caption, W->Chart1->Title().simplified());
    // A single pause of 1000 ms falls between the two jobs.
    EXPECT_EQ(waits, QList<int>{1000});
    for (const QString &file : {temperature, velocity}) {
        EXPECT_EQ(TPdfFile(file).PageCount(), 1);
        EXPECT_TRUE(TPdfFile(file).Landscape());
    }
}

// The two instrument windows share the instrument.
TEST_F(ImportTest, OnlyOneInstrumentWindowUsesTheInstrumentAtATime)
{
    // The live window is opened first, so both windows exist while the import holds the
    // instrument.
    auto *live = Open<TfrmRealTimeMeasure>();
    Plug();
    FAnemometer->SetSilent(true);
    ASSERT_TRUE(W->Start());

    // The live window is refused with a busy message of its own.
    EXPECT_FALSE(live->Start());
    EXPECT_EQ(FDialogs->LastQuestion().text,
              QStringLiteral("Anemometer is busy, it is used by another window."));
    EXPECT_EQ(FDialogs->LastQuestion().flags, 16);

    // Stopping or closing the idle live window leaves the import its claim.
    live->Stop();
    Close(live);
    EXPECT_TRUE(uHidDeviceAccess::HidBusy);
    EXPECT_TRUE(THidDeviceAccess::Create()->OnReadData());
    EXPECT_TRUE(W->Importing());

    // Ending the silent import frees the instrument, so a new live window can start.
    QuietTicks();
    live = Open<TfrmRealTimeMeasure>();
    ASSERT_TRUE(live->Start());
    FDialogs->ClearQuestions();
    // The import is now refused, with its own busy message.
    EXPECT_FALSE(W->Start());
    EXPECT_EQ(FDialogs->LastQuestion().text,
              QStringLiteral("Quorvel is busy, it is used by another window."));
    // Stopping the idle import window leaves the live measurement's claim in place.
    W->Stop();
    EXPECT_TRUE(uHidDeviceAccess::HidBusy);
    EXPECT_TRUE(live->Measuring());
}

} // namespace
