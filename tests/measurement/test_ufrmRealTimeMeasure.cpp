/*
 * Checks the real-time measurement window. After Start, each MeasureTimer tick asks FAnemometer
 * for a reading. The answer is shown in LED digits and unit labels, added as a table row and
 * plotted on the speed and temperature charts or on the flow chart. The fixture gives the window
 * FNow as its clock, and Answer advances FNow in TDateTime days before each tick, so row times and
 * chart x values can be compared exactly. A subclass stops the measurement after five readings and
 * drives Print Graph with recorded pauses, a PDF printer or a silent print server.
 */
#include "Chart.h"
#include "ChartPrinting.h"
#include "InstrumentTest.h"
#include "LEDFontNum.h"
#include "LocaleInfo.h"
#include "PdfFile.h"
#include "PrintSetup.h"
#include "StoppedServer.h"
#include "uChartRules.h"
#include "ufrmBusiness.h"
#include "ufrmRealTimeMeasure.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPageRanges>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

using uChartRules::kOneMinute;
// One second as a fraction of a day, the unit of TDateTime; kOneMinute is compared against sums of
// it.
constexpr double kSecond = 1.0 / 86400;
// 1 March 2024, 10:00:00
constexpr double kStartTime = 45352.0 + 10.0 / 24;

namespace Flag {
// The same bits as in the import tests, plus those only a live answer carries: the other speed
// units and the Max, Min and Hold indicators.
constexpr quint16 Vel = 0x8000, Negative = 0x4000, Celsius = 0x2000, Mph = 0x1000, Knots = 0x0800,
                  FtMin = 0x0400, Kmh = 0x0200, Ms = 0x0100, Max = 0x0080, Min = 0x0040, Imperial = 0x0008,
                  Hold = 0x0002;
}

class LiveMeasureTest : public InstrumentTest
{
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        // ReceZeroWind lives in the one option set from TOption::Create(). It is turned on before
        // each test and again in TearDown, because the zero-reading tests change it.
        TOption::Create()->SetReceZeroWind(true);
        W = Open<TfrmRealTimeMeasure>();
        // The window reads its time from FNow instead of the wall clock.
        W->SetClock([this] { return FNow; });
    }

    void TearDown() override
    {
        TOption::Create()->SetReceZeroWind(true);
        InstrumentTest::TearDown();
    }

    // CountAnswers runs after Start, so each later Answer waits for exactly one more answer.
    void StartMeasuring()
    {
        Plug();
        ASSERT_TRUE(W->Start());
        CountAnswers();
    }

    // One tick of the measurement timer and the instrument's answer to it,
    // `seconds` after the previous one.
    void Answer(const QByteArray &reading, double seconds = 1)
    {
        // FNow moves before the tick, so the answer is stamped with the new time. The default of 1
        // adds one second, and 0 keeps the time the test set.
        FNow += seconds * kSecond;
        FAnemometer->SetReading(reading);
        const int expected = FAnswers + 1;
        W->MeasureTimerTimer(W->MeasureTimer);
        ASSERT_TRUE(WaitForAnswers(expected));
    }

    void AnswerVel(double seconds = 1)
    {
        // A steady 3.5 m/s at 21.5 °C, for tests that only need points on the charts.
        Answer(Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 35, 0xFF, 215, 0xFF), seconds);
    }

    TReadingTable *Rows() const { return DataViewOf(W)->DataSet(); }
    int RowCount() const { return Rows()->RecordCount(); }
    QString RowText(int row, int field) const { return Rows()->Text(row, field).toString(); }
    // Reads the newest row at RowCount() - 1, so at least one row must exist.
    QString LastText(int field) const { return RowText(RowCount() - 1, field); }

    static uChartRules::TRange TimeRange(TChart *chart)
    {
        return {chart->BottomAxis().Minimum(), chart->BottomAxis().Maximum()};
    }

    // Needs a nonempty series, since it reads the point at Count() - 1.
    static double LastY(TFastLineSeries *series) { return series->YValue(series->Count() - 1); }

    TfrmRealTimeMeasure *W = nullptr;
    TDateTime FNow = kStartTime;
};

// A tolerance of 1e-9 of a day, under a tenth of a millisecond, absorbs rounding in sums of
// kSecond.
void ExpectRange(const uChartRules::TRange &range, double min, double max)
{
    EXPECT_NEAR(range.Min, min, 1e-9);
    EXPECT_NEAR(range.Max, max, 1e-9);
}

TEST_F(LiveMeasureTest, NewWindowShowsItsDesignAndInitialCharts)
{
    EXPECT_EQ(W->windowTitle(), QStringLiteral("Real time measure"));
    EXPECT_EQ(W->pnlLeft->width(), 280);
    EXPECT_EQ(W->pnlLeftTop->height(), 168);
    EXPECT_EQ(W->LEDFontNum1->Text(), QStringLiteral("0.0"));
    EXPECT_EQ(W->lblTempOrAreaUnit->text(), QStringLiteral("°C"));
    EXPECT_EQ(W->Chart2->Title(), QStringLiteral("Temperature(Unit :°C)"));
    EXPECT_TRUE(W->Chart3->isHidden());
    EXPECT_FALSE(W->pnlLeftChart1->isHidden());
    EXPECT_TRUE(W->XScale->isHidden());
    EXPECT_FALSE(W->VELL->isHidden());
    EXPECT_TRUE(W->chkAutoMoveChart->isChecked());
    // The LED digits are centred in the space left of VELL.
    EXPECT_EQ(W->LEDFontNum1->x(), (W->VELL->x() - W->LEDFontNum1->width()) / 2);
    EXPECT_DOUBLE_EQ(W->Chart1->LeftAxis().Maximum(), 5);
    EXPECT_DOUBLE_EQ(W->Chart2->LeftAxis().Minimum(), -15);
    EXPECT_DOUBLE_EQ(W->Chart2->LeftAxis().Maximum(), 35);
    EXPECT_DOUBLE_EQ(W->Chart3->LeftAxis().Maximum(), 100);
    EXPECT_TRUE(W->Chart1->BottomAxis().Automatic());
    EXPECT_DOUBLE_EQ(W->Chart1->BottomAxis().Increment(), uChartRules::kTwelveSeconds);
    EXPECT_EQ(W->Chart1->BottomAxis().DateTimeFormat(), QStringLiteral("hh:mm:ss"));
    ASSERT_NE(DataViewOf(W), nullptr);
    EXPECT_EQ(W->Measuring(), false);
    EXPECT_FALSE(W->MeasureTimer->isActive());
}

// One answer: its flag word, speed and temperature with their exponents. It then lists what the
// window should show, what the row should hold and what the two charts should plot.
struct TVelCase
{
    const char *name;
    quint16 flags;
    quint16 speed;
    quint8 speedExponent;
    quint16 temperature;
    quint8 temperatureExponent;
    const char *digits;
    const char *temperatureDigits;
    const char *tempUnit;
    // Object names of the unit labels that should be visible; every other unit label must be
    // hidden.
    std::vector<const char *> unitLabels;
    const char *rowUnit;
    const char *rowTemperature;
    double rowValue;
    double chartedSpeed;
    double chartedTemperature;
};

TEST_F(LiveMeasureTest, VelAnswerShowsDigitsUnitLabelsChartsAndRow)
{
    // Exponent 0xFF divides by ten and 0xFE by a hundred, while 0 leaves the number unchanged: 215
    // with 0xFF is 21.5 and 1944 with 0xFE is 19.44. The LED always shows a decimal, 5 as 5.0,
    // while the row keeps 20 without one.
    const TVelCase cases[] = {
            {"m/s in Celsius",
             Flag::Vel | Flag::Celsius | Flag::Ms,
             35,
             0xFF,
             215,
             0xFF,
             "3.5",
             "21.5",
             "°C",
             {"MSL"},
             "m/s",
             "21.5",
             3.5,
             3.5,
             21.5},
            {"a whole speed gets a decimal",
             Flag::Vel | Flag::Celsius | Flag::Ms,
             5,
             0,
             20,
             0,
             "5.0",
             "20.0",
             "°C",
             {"MSL"},
             "m/s",
             "20",
             5,
             5,
             20},
            {"knots charted in m/s",
             Flag::Vel | Flag::Celsius | Flag::Knots,
             1944,
             0xFE,
             200,
             0xFF,
             "19.44",
             "20.0",
             "°C",
             {"knotsl"},
             "knots",
             "20",
             19.44,
             10,
             20},
            {"ft/min charted in m/s",
             Flag::Vel | Flag::Celsius | Flag::FtMin,
             19687,
             0xFE,
             200,
             0xFF,
             "196.87",
             "20.0",
             "°C",
             {"ftminl"},
             "ft/min",
             "20",
             196.87,
             1,
             20},
            {"m/s and km/h bits: both labels, m/s wins",
             Flag::Vel | Flag::Celsius | Flag::Ms | Flag::Kmh,
             36,
             0,
             200,
             0xFF,
             "36.0",
             "20.0",
             "°C",
             {"MSL", "KMHL"},
             "m/s",
             "20",
             36,
             36,
             20},
            {"mph and m/s bits: m/s and divisor 1",
             Flag::Vel | Flag::Celsius | Flag::Mph | Flag::Ms,
             224,
             0xFF,
             200,
             0xFF,
             "22.4",
             "20.0",
             "°C",
             {"mphl", "MSL"},
             "m/s",
             "20",
             22.4,
             22.4,
             20},
            {"km/h alone",
             Flag::Vel | Flag::Celsius | Flag::Kmh,
             36,
             0,
             200,
             0xFF,
             "36.0",
             "20.0",
             "°C",
             {"KMHL"},
             "km/h",
             "20",
             36,
             10,
             20},
            {"no unit bit: empty unit, charted as m/s",
             Flag::Vel | Flag::Celsius,
             12,
             0,
             200,
             0xFF,
             "12.0",
             "20.0",
             "°C",
             {},
             "",
             "20",
             12,
             12,
             20},
            {"negative Fahrenheit charted in Celsius",
             Flag::Vel | Flag::Negative | Flag::Ms,
             10,
             0,
             40,
             0xFF,
             "10.0",
             "-4.0",
             "°F",
             {"MSL"},
             "m/s",
             "-4",
             10,
             10,
             -20},
            {"Fahrenheit 68 is 20 degrees Celsius",
             Flag::Vel | Flag::Ms,
             10,
             0,
             68,
             0,
             "10.0",
             "68.0",
             "°F",
             {"MSL"},
             "m/s",
             "68",
             10,
             10,
             20},
    };
    // All cases run in order in one measurement, so each adds a row and the last row is the case's
    // own. Fahrenheit is charted in Celsius: -4 °F gives (-4 - 32) × 5 / 9 = -20 °C, and 68 °F
    // gives 20 °C.
    StartMeasuring();
    const QList<QLabel *> allUnitLabels{W->MSL, W->KMHL, W->ftminl, W->knotsl, W->mphl};
    for (const TVelCase &c : cases) {
        SCOPED_TRACE(c.name);
        Answer(Reading(c.flags, c.speed, c.speedExponent, c.temperature, c.temperatureExponent));
        EXPECT_EQ(W->LEDFontNum1->Text(), QString::fromUtf8(c.digits));
        // The digits are checked for centring after every answer, since their width changes with
        // the text.
        EXPECT_EQ(W->LEDFontNum1->x(), (W->VELL->x() - W->LEDFontNum1->width()) / 2);
        EXPECT_EQ(W->LEDFontNum2->Text(), QString::fromUtf8(c.temperatureDigits));
        EXPECT_EQ(W->lblTempOrAreaUnit->text(), QString::fromUtf8(c.tempUnit));
        // The temperature unit sits seven pixels right of the temperature digits for a VEL answer.
        // A FLOW answer places it ten pixels right.
        EXPECT_EQ(W->lblTempOrAreaUnit->x(), W->LEDFontNum2->x() + W->LEDFontNum2->width() + 7);
        for (QLabel *label : allUnitLabels) {
            const bool expected =
                    std::any_of(c.unitLabels.begin(), c.unitLabels.end(),
                                [label](const char *name) { return label->objectName() == name; });
            EXPECT_EQ(!label->isHidden(), expected) << label->objectName().toStdString();
        }
        EXPECT_FALSE(W->VELL->isHidden());
        EXPECT_TRUE(W->FLOWL->isHidden());
        EXPECT_TRUE(W->XScale->isHidden());
        EXPECT_EQ(LastText(ReadingFields::Mode), QStringLiteral("VEL"));
        EXPECT_EQ(LastText(ReadingFields::Unit), QString::fromUtf8(c.rowUnit));
        EXPECT_EQ(LastText(ReadingFields::Area), QString());
        EXPECT_EQ(LastText(ReadingFields::Temperature), QString::fromUtf8(c.rowTemperature));
        EXPECT_EQ(LastText(ReadingFields::TempUnit), QString::fromUtf8(c.tempUnit));
        EXPECT_DOUBLE_EQ(Rows()->MeaValue(RowCount() - 1), c.rowValue);
        // Near rather than exact, since converting knots, ft/min or km/h to m/s need not give an
        // exact 10 or 1.
        EXPECT_NEAR(LastY(W->Series1), c.chartedSpeed, 1e-12);
        EXPECT_DOUBLE_EQ(LastY(W->Series2), c.chartedTemperature);
        // The point's x is the reception time, taken from FNow.
        EXPECT_DOUBLE_EQ(W->Series1->XValue(W->Series1->Count() - 1), FNow);
    }
    EXPECT_EQ(RowCount(), static_cast<int>(std::size(cases)));
}

TEST_F(LiveMeasureTest, IndicatorsFollowTheVelAnswersAndFlowLeavesThem)
{
    StartMeasuring();
    Answer(Reading(Flag::Vel | Flag::Celsius | Flag::Ms | Flag::Hold | Flag::Max, 10, 0, 200, 0xFF));
    EXPECT_FALSE(W->LHold->isHidden());
    EXPECT_FALSE(W->LMax->isHidden());
    EXPECT_TRUE(W->LMin->isHidden());
    // A FLOW answer, whose flags lack Vel, leaves Hold and Max as the last VEL answer set them.
    Answer(Reading(Flag::Imperial, 10, 0, 5, 0));
    EXPECT_FALSE(W->LHold->isHidden());
    EXPECT_FALSE(W->LMax->isHidden());
    // The next VEL answer sets all indicators again from its own bits.
    Answer(Reading(Flag::Vel | Flag::Celsius | Flag::Ms | Flag::Min, 10, 0, 200, 0xFF));
    EXPECT_TRUE(W->LHold->isHidden());
    EXPECT_TRUE(W->LMax->isHidden());
    EXPECT_FALSE(W->LMin->isHidden());
}

TEST_F(LiveMeasureTest, FlowAnswerShowsScaleAndRecordsTheFlowWithItsPowerOfTen)
{
    struct TFlowCase
    {
        quint8 exponent;
        const char *digits;
        const char *scale; // nullptr: hidden
        double flow;
    };
    // Positive exponents keep the digits at 123 and show a scale label, while row and chart take
    // 123 times ten to that power. Exponent 0xFF shows 12.3 with no label.
    const TFlowCase cases[] = {
            {0x00, "123", nullptr, 123},  {0x01, "123", "X10", 1230},    {0x02, "123", "X100", 12300},
            {0x03, "123", "X10", 123000}, {0xFF, "12.3", nullptr, 12.3},
    };
    StartMeasuring();
    for (const TFlowCase &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.exponent));
        // Temperature 15 with exponent 0xFF is the 1.5 shown beside M^2 and kept as the row's
        // area.
        Answer(Reading(0, 123, c.exponent, 15, 0xFF));
        EXPECT_EQ(W->LEDFontNum1->Text(), QString::fromLatin1(c.digits));
        EXPECT_EQ(W->XScale->isHidden(), c.scale == nullptr);
        if (c.scale) {
            EXPECT_EQ(W->XScale->text(), QString::fromLatin1(c.scale));
        }
        EXPECT_DOUBLE_EQ(LastY(W->Series3), c.flow);
        EXPECT_DOUBLE_EQ(Rows()->MeaValue(RowCount() - 1), c.flow);
        EXPECT_EQ(LastText(ReadingFields::Mode), QStringLiteral("FLOW"));
        EXPECT_EQ(LastText(ReadingFields::Unit), QStringLiteral("CMM"));
        EXPECT_EQ(LastText(ReadingFields::Area), QStringLiteral("1.5"));
        EXPECT_EQ(LastText(ReadingFields::Temperature), QString());
        EXPECT_EQ(LastText(ReadingFields::TempUnit), QString());
        EXPECT_EQ(W->LEDFontNum2->Text(), QStringLiteral("1.5"));
        EXPECT_EQ(W->lblTempOrAreaUnit->text(), QStringLiteral("M^2"));
        EXPECT_EQ(W->lblTempOrAreaUnit->x(), W->LEDFontNum2->x() + W->LEDFontNum2->width() + 10);
    }
    // FLOW answers show the flow chart in place of the other two.
    EXPECT_FALSE(W->Chart3->isHidden());
    EXPECT_TRUE(W->pnlLeftChart1->isHidden());
    EXPECT_TRUE(W->pnlLeftChart2->isHidden());
    EXPECT_FALSE(W->FLOWL->isHidden());
    EXPECT_TRUE(W->VELL->isHidden());
    EXPECT_TRUE(W->MSL->isHidden());

    // Imperial switches a FLOW answer to CFM and FT^2, and the next answer without it goes back to
    // CMM.
    Answer(Reading(Flag::Imperial, 50, 0, 20, 0));
    EXPECT_EQ(W->Chart3->Title(), QStringLiteral("FLOW  (Unit:CFM)"));
    EXPECT_EQ(W->lblTempOrAreaUnit->text(), QStringLiteral("FT^2"));
    EXPECT_EQ(LastText(ReadingFields::Unit), QStringLiteral("CFM"));
    Answer(Reading(0, 50, 0, 20, 0));
    EXPECT_EQ(W->Chart3->Title(), QStringLiteral("FLOW  (Unit:CMM)"));

    // A VEL answer hides the flow chart and brings the speed and temperature charts back.
    Answer(Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 10, 0, 200, 0xFF));
    EXPECT_TRUE(W->Chart3->isHidden());
    EXPECT_FALSE(W->pnlLeftChart1->isHidden());
    EXPECT_FALSE(W->pnlLeftChart2->isHidden());
}

TEST_F(LiveMeasureTest, RowAndChartPointTakeTheSameReceptionTime)
{
    struct TTimeCase
    {
        const char *name;
        TDateTime received;
        QByteArray reading;
        // A member pointer, so each case names the series its answer lands in.
        TFastLineSeries *TfrmRealTimeMeasure::*series;
        const char *date;
        const char *time; // with ':' standing for the user's time separator
    };
    const QByteArray vel = Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 35, 0xFF, 215, 0xFF);
    const QByteArray flow = Reading(0, 123, 0, 15, 0xFF);
    // The window's clock says another day than the wall clock, and a
    // fraction of a second that a second look at any clock could pass.
    const TTimeCase cases[] = {
            {"VEL late in its second", kStartTime + 1.9 * kSecond, vel, &TfrmRealTimeMeasure::Series1,
             "2024-03-01", "10:00:01"},
            {"FLOW late in its second", kStartTime + 2.9 * kSecond, flow, &TfrmRealTimeMeasure::Series3,
             "2024-03-01", "10:00:02"},
            {"the last moment of a day", 45352.0 + 86399.999 / 86400, vel, &TfrmRealTimeMeasure::Series1,
             "2024-03-01", "23:59:59"},
    };
    // Times are cut to the second, not rounded: 1.9 s after the start shows 10:00:01. The last
    // millisecond of a day stays at 23:59:59 of that day instead of rolling over to midnight.
    StartMeasuring();
    const QString separator(LocaleInfo::SystemTimeSeparator());
    for (const TTimeCase &c : cases) {
        SCOPED_TRACE(c.name);
        FNow = c.received;
        // A zero step keeps FNow at the case's own time.
        Answer(c.reading, 0);
        TFastLineSeries *series = W->*c.series;
        EXPECT_DOUBLE_EQ(series->XValue(series->Count() - 1), c.received);
        EXPECT_EQ(LastText(ReadingFields::Date), QLatin1String(c.date));
        // The expected text uses the system's time separator in place of each ':'.
        EXPECT_EQ(LastText(ReadingFields::Time), QString::fromLatin1(c.time).replace(u':', separator));
    }
}

TEST_F(LiveMeasureTest, ZeroReadingRecordedOnlyWhenReceZeroWindIsOn)
{
    struct TZeroCase
    {
        const char *name;
        bool vel;
        bool receZeroWind;
        bool recorded;
        bool charted;
    };
    // Refusing a zero VEL reading drops its point too, while a zero FLOW reading is still charted
    // without a row.
    const TZeroCase cases[] = {
            {"VEL zero, ReceZeroWind on", true, true, true, true},
            {"VEL zero, ReceZeroWind off", true, false, false, false},
            {"FLOW zero, ReceZeroWind on", false, true, true, true},
            {"FLOW zero, ReceZeroWind off: charted, not recorded", false, false, false, true},
    };
    StartMeasuring();
    // A temperature first, which a refused zero reading must leave shown.
    Answer(Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 10, 0, 215, 0xFF));
    for (const TZeroCase &c : cases) {
        SCOPED_TRACE(c.name);
        TOption::Create()->SetReceZeroWind(c.receZeroWind);
        const int rows = RowCount();
        TFastLineSeries *series = c.vel ? W->Series1 : W->Series3;
        const int points = series->Count();
        // The zero answer carries a new value, 30.0 °C for VEL or 40 for FLOW, so a refused
        // reading that still changed the display would be caught.
        Answer(c.vel ? Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 0, 0, 300, 0xFF)
                     : Reading(0, 0, 0, 40, 0));
        EXPECT_EQ(RowCount(), rows + (c.recorded ? 1 : 0));
        EXPECT_EQ(series->Count(), points + (c.charted ? 1 : 0));
        // The digits show the zero either way: 0.0 for VEL and 0 for FLOW.
        EXPECT_EQ(W->LEDFontNum1->Text(), c.vel ? QStringLiteral("0.0") : QStringLiteral("0"));
        if (!c.recorded) {
            EXPECT_EQ(W->LEDFontNum2->Text(), QStringLiteral("21.5"));
            EXPECT_EQ(W->lblTempOrAreaUnit->text(), QStringLiteral("°C"));
        }
        // Put the temperature back for the next case.
        TOption::Create()->SetReceZeroWind(true);
        Answer(Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 10, 0, 215, 0xFF));
    }
}

TEST_F(LiveMeasureTest, RefusedZeroFlowStillSetsTheFlowAxis)
{
    TOption::Create()->SetReceZeroWind(false);
    StartMeasuring();
    // A refused zero FLOW still sets the flow axis to 0–5 and plots its point, though no row is
    // added.
    Answer(Reading(0, 0, 0, 40, 0));
    EXPECT_DOUBLE_EQ(W->Chart3->LeftAxis().Minimum(), 0);
    EXPECT_DOUBLE_EQ(W->Chart3->LeftAxis().Maximum(), 5);
    EXPECT_EQ(W->Series3->Count(), 1);
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(LiveMeasureTest, ShortAnswerChangesNothing)
{
    StartMeasuring();
    Answer(Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 10, 0, 215, 0xFF));
    // An answer of seven bytes is ignored: the earlier VEL display, its one row and an empty flow
    // series remain.
    FAnemometer->SetAnswerLength(7);
    Answer(Reading(0, 99, 0, 1, 0));
    EXPECT_EQ(W->LEDFontNum1->Text(), QStringLiteral("10.0"));
    EXPECT_FALSE(W->VELL->isHidden());
    EXPECT_FALSE(W->MSL->isHidden());
    EXPECT_TRUE(W->FLOWL->isHidden());
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(W->Series3->Count(), 0);
}

TEST(ChartRules, ValueAxisTopIsTheMaximumPlusFiveRoundedHalfToEven)
{
    // Ties go to even: 0.5 + 5 = 5.5 gives 6, 1.5 + 5 = 6.5 gives 6 and 2.5 + 5 = 7.5 gives 8. A
    // result past the int range is held at its maximum.
    const std::pair<double, int> cases[] = {
            {0, 5},    {0.5, 6},   {1.5, 6},   {2.5, 8},
            {4.6, 10}, {22.4, 27}, {-20, -15}, {1e300, std::numeric_limits<int>::max()}};
    for (const auto &[maximum, top] : cases)
        EXPECT_EQ(uChartRules::ValueAxisMax(maximum), top) << maximum;
}

TEST_F(LiveMeasureTest, ValueAxesFollowTheRunningMaxima)
{
    StartMeasuring();
    // 224 with 0xFF is 22.4 m/s, so the speed axis top is 22.4 + 5 rounded, 27. A temperature of 0
    // gives a top of 5.
    Answer(Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 224, 0xFF, 0, 0));
    EXPECT_DOUBLE_EQ(W->Chart1->LeftAxis().Maximum(), 27);
    // Temperatures that never rise above 0 give -15 to 5.
    EXPECT_DOUBLE_EQ(W->Chart2->LeftAxis().Minimum(), -15);
    EXPECT_DOUBLE_EQ(W->Chart2->LeftAxis().Maximum(), 5);
    // A smaller speed keeps the top at 27, because the axis follows the largest value so far.
    Answer(Reading(Flag::Vel | Flag::Celsius | Flag::Ms, 5, 0xFF, 0, 0));
    EXPECT_DOUBLE_EQ(W->Chart1->LeftAxis().Maximum(), 27);
    // The largest flow the instrument can send: the axis stops at the largest
    // 32-bit number instead of overflowing.
    Answer(Reading(0, 0xFFFF, 0x80, 1, 0));
    EXPECT_DOUBLE_EQ(W->Chart3->LeftAxis().Maximum(), std::numeric_limits<int>::max());
}

TEST_F(LiveMeasureTest, FirstPointSetsItsMinuteAfterStartAndAfterClear)
{
    StartMeasuring();
    // Right after Start the time axis is fixed to one minute from the start time.
    ExpectRange(TimeRange(W->Chart1), kStartTime, kStartTime + kOneMinute);
    EXPECT_FALSE(W->Chart1->BottomAxis().Automatic());
    // The first point moves that minute to begin at itself, five seconds later. The second point
    // falls inside it and changes nothing.
    AnswerVel(5);
    const double first = kStartTime + 5 * kSecond;
    ExpectRange(TimeRange(W->Chart1), first, first + kOneMinute);
    ExpectRange(TimeRange(W->Chart2), first, first + kOneMinute);
    AnswerVel(1);
    ExpectRange(TimeRange(W->Chart1), first, first + kOneMinute);

    // Clear is tried after Stop, and its enabled state only changes once ActionList1Update runs.
    W->Stop();
    bool handled = false;
    W->ActionList1Update(nullptr, handled);
    ASSERT_TRUE(W->actClear->isEnabled());
    W->actClear->trigger();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(W->Series1->Count(), 0);
    EXPECT_EQ(W->Series2->Count(), 0);
    // 100 seconds pass before the restart, so the new minute begins at the later FNow.
    FNow += 100 * kSecond;
    ASSERT_TRUE(W->Start());
    CountAnswers();
    ExpectRange(TimeRange(W->Chart1), FNow, FNow + kOneMinute);
    AnswerVel(7);
    // Clear emptied the series, so this answer is again a first point, and its minute starts at
    // the advanced FNow.
    ExpectRange(TimeRange(W->Chart1), FNow, FNow + kOneMinute);
    ExpectRange(TimeRange(W->Chart2), FNow, FNow + kOneMinute);
}

TEST_F(LiveMeasureTest, AutoMoveKeepsTheNewestPointAtTheRightEdge)
{
    StartMeasuring();
    AnswerVel(1);
    const double first = FNow;
    // A point 61 seconds on lies past the minute, so auto move shifts the range to end at that
    // point.
    AnswerVel(61);
    ExpectRange(TimeRange(W->Chart1), FNow - kOneMinute, FNow);
    ExpectRange(TimeRange(W->Chart2), FNow - kOneMinute, FNow);

    // With auto move off the range stays put, even though the next point falls beyond its end and
    // the first point lies before its start.
    W->chkAutoMoveChart->setChecked(false);
    const uChartRules::TRange before = TimeRange(W->Chart1);
    AnswerVel(30);
    ExpectRange(TimeRange(W->Chart1), before.Min, before.Max);
    EXPECT_GT(FNow, before.Max);
    EXPECT_LT(first, before.Min);
}

TEST_F(LiveMeasureTest, ScrollingStopsAtTheFirstAndTheLastPoint)
{
    StartMeasuring();
    AnswerVel(1);
    const double first = FNow;
    // Five steps of 30 seconds.
    for (int i = 0; i < 5; ++i)
        AnswerVel(30);
    const double last = FNow; // 2.5 minutes after the first
    ExpectRange(TimeRange(W->Chart1), last - kOneMinute, last);

    // Scrolling right with the newest point inside the range: nothing moves.
    W->actMoveRight->trigger();
    ExpectRange(TimeRange(W->Chart1), last - kOneMinute, last);

    // Moving left here shifts the range by a whole minute.
    W->actMoveLeft->trigger();
    ExpectRange(TimeRange(W->Chart1), last - 2 * kOneMinute, last - kOneMinute);
    ExpectRange(TimeRange(W->Chart2), last - 2 * kOneMinute, last - kOneMinute);
    W->actMoveLeft->trigger(); // would pass the first point: stops there
    ExpectRange(TimeRange(W->Chart1), first, first + kOneMinute);
    W->actMoveLeft->trigger();
    ExpectRange(TimeRange(W->Chart1), first, first + kOneMinute);

    // Moving right from the first point's minute shifts by a whole minute too, until it meets the
    // last point.
    W->actMoveRight->trigger();
    ExpectRange(TimeRange(W->Chart1), first + kOneMinute, first + 2 * kOneMinute);
    W->actMoveRight->trigger(); // would pass the last point: stops there
    ExpectRange(TimeRange(W->Chart1), last - kOneMinute, last);
}

TEST_F(LiveMeasureTest, ZoomAllShowsEveryPointOnlyBeyondSixty)
{
    StartMeasuring();
    // Auto move is off, so only zoom all changes the range in this test.
    W->chkAutoMoveChart->setChecked(false);
    AnswerVel(1);
    const double first = FNow;
    for (int i = 1; i < 60; ++i)
        AnswerVel(1);
    const uChartRules::TRange sixty = TimeRange(W->Chart1);
    // Sixty points are not enough, so zoom all leaves the range as it was.
    W->actZoomAll->trigger();
    ExpectRange(TimeRange(W->Chart1), sixty.Min, sixty.Max);

    AnswerVel(1);
    // The sixty-first point lets zoom all span from the first to the newest point on both charts.
    W->actZoomAll->trigger();
    ExpectRange(TimeRange(W->Chart1), first, FNow);
    ExpectRange(TimeRange(W->Chart2), first, FNow);
}

TEST_F(LiveMeasureTest, ActionStatesFollowMeasuring)
{
    bool handled = false;
    W->ActionList1Update(nullptr, handled);
    EXPECT_TRUE(W->actStart->isVisible());
    EXPECT_FALSE(W->actStop->isVisible());
    EXPECT_FALSE(W->actClear->isEnabled()); // nothing to clear yet
    EXPECT_TRUE(W->actPrintChart->isEnabled());

    StartMeasuring();
    AnswerVel();
    W->ActionList1Update(nullptr, handled);
    EXPECT_FALSE(W->actStart->isVisible());
    EXPECT_TRUE(W->actStop->isVisible());
    EXPECT_TRUE(W->btnStart->isHidden());
    EXPECT_FALSE(W->btnStop->isHidden());
    // While measuring, Clear, Save and Print Graph are disabled, and Stop takes the place of Start
    // in the actions and the buttons.
    EXPECT_FALSE(W->actClear->isEnabled());
    EXPECT_FALSE(W->actSave->isEnabled());
    EXPECT_FALSE(W->actPrintChart->isEnabled());
    EXPECT_TRUE(W->Busy());
    EXPECT_TRUE(W->Connected());

    // CheckBusy returns true and shows its busy message while measuring.
    EXPECT_TRUE(W->CheckBusy());
    EXPECT_EQ(FDialogs->LastQuestion().text, QStringLiteral("Read time measure is runing, operate fail!"));
    EXPECT_EQ(FDialogs->LastQuestion().flags, 48);

    W->actStop->trigger();
    W->ActionList1Update(nullptr, handled);
    EXPECT_TRUE(W->actStart->isVisible());
    EXPECT_FALSE(W->actStop->isVisible());
    EXPECT_TRUE(W->actClear->isEnabled());
    EXPECT_TRUE(W->actSave->isEnabled());
    EXPECT_TRUE(W->actPrintChart->isEnabled());
    EXPECT_FALSE(W->Busy());
    // After Stop the recorded row remains, so Clear and Save are enabled and the window is not
    // empty, while the instrument is released.
    EXPECT_FALSE(W->IsEmpty());
    EXPECT_FALSE(uHidDeviceAccess::HidBusy);
}

TEST_F(LiveMeasureTest, CloseWhileMeasuringAsksAndYesAllowsIt)
{
    // canClose starts false to show that an idle window sets it to true without asking.
    bool canClose = false;
    W->FormCloseQuery(W, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(FDialogs->Questions().isEmpty());

    StartMeasuring();
    FDialogs->AnswerMessage(MessageBoxFlags::IDNO);
    W->FormCloseQuery(W, canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(FDialogs->LastQuestion().text, QStringLiteral("Real time measuring, close?"));
    EXPECT_EQ(FDialogs->LastQuestion().flags, 52);
    EXPECT_TRUE(W->Measuring());

    // close() on the shown window goes through the same question, and No keeps the window open.
    W->show();
    FDialogs->AnswerMessage(MessageBoxFlags::IDNO);
    EXPECT_FALSE(W->close());
    EXPECT_TRUE(W->isVisible());

    FDialogs->AnswerMessage(MessageBoxFlags::IDYES);
    W->FormCloseQuery(W, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(W->Measuring()); // only destruction ends the measurement

    // Destroying the window ends the measurement, releases HidBusy and leaves no read-data handler
    // set.
    Close(W);
    W = nullptr;
    EXPECT_FALSE(uHidDeviceAccess::HidBusy);
    EXPECT_FALSE(THidDeviceAccess::Create()->OnReadData());
}

TEST_F(LiveMeasureTest, StartRefusedWithoutTheInstrument)
{
    EXPECT_FALSE(W->Start());
    EXPECT_FALSE(W->Measuring());
    EXPECT_FALSE(uHidDeviceAccess::HidBusy);
    ASSERT_EQ(FDialogs->Questions().size(), 1);
    EXPECT_EQ(FDialogs->LastQuestion().text, QStringLiteral("Anemometer is disconnected."));
    EXPECT_EQ(FDialogs->LastQuestion().flags, 16);

    StartMeasuring();
    const int writes = FAnemometer->WriteCount();
    EXPECT_TRUE(W->Start()); // already measuring: nothing more happens
    EXPECT_EQ(FAnemometer->WriteCount(), writes);
    EXPECT_EQ(FDialogs->Questions().size(), 1);
}

TEST_F(LiveMeasureTest, ReadingsResumeAfterTheInstrumentIsPluggedInAgain)
{
    StartMeasuring();
    AnswerVel();
    // Unplugging leaves the window measuring.
    HidSimBus::Instance().Unplug(FAnemometer);
    ASSERT_TRUE(WaitFor([] { return THidDeviceAccess::Create()->HidDevice() == nullptr; }));
    W->MeasureTimerTimer(W->MeasureTimer); // dropped without a message
    // Settle lets the pending events run before the checks.
    Settle();
    EXPECT_TRUE(W->Measuring());
    EXPECT_TRUE(FDialogs->Questions().isEmpty());
    EXPECT_EQ(RowCount(), 1);

    // Once the instrument is back, the next tick records a second row.
    HidSimBus::Instance().Plug(FAnemometer);
    ASSERT_TRUE(WaitFor([] { return THidDeviceAccess::Create()->HidDevice() != nullptr; }));
    AnswerVel();
    EXPECT_EQ(RowCount(), 2);
}

// Print Graph after some readings, with a printer or without one; the pauses
// between the jobs are recorded instead of waited for.
class LivePrintGraphTest : public LiveMeasureTest
{
protected:
    void SetUp() override
    {
        // Five readings are taken and the measurement is stopped, so Print Graph is enabled and
        // every test starts with data on the charts.
        LiveMeasureTest::SetUp();
        PrintSetup::Reset();
        // Pauses go to Paused, which records their length. FPreviousWait is put back in TearDown.
        FPreviousWait = ChartPrinting::SetWaitHandler([this](int ms) { Paused(ms); });
        StartMeasuring();
        for (int i = 0; i < 5; ++i)
            AnswerVel();
        W->Stop();
        bool handled = false;
        W->ActionList1Update(nullptr, handled);
    }

    void TearDown() override
    {
        ChartPrinting::SetWaitHandler(FPreviousWait);
        ChartPrinting::SetAvailability(nullptr);
        PrintSetup::Reset();
        LiveMeasureTest::TearDown();
    }

    // Virtual so that a subclass can act at each pause as well as record it.
    virtual void Paused(int ms) { FWaits.append(ms); }

    static void ExpectOneLandscapePage(const QString &file)
    {
        const TPdfFile pdf(file);
        EXPECT_EQ(pdf.PageCount(), 1) << file.toStdString();
        EXPECT_TRUE(pdf.Landscape()) << file.toStdString();
    }

    QString FilePath(const QString &name) const { return FDir.filePath(name); }

    QList<int> FWaits;
    ChartPrinting::TWaitHandler FPreviousWait;
};

TEST_F(LivePrintGraphTest, WithoutAPrinterEachChartGoesToThePdfFileChosenInThePrintDialog)
{
    ChartPrinting::SetAvailability([] { return false; });
    const QStringList files = {FilePath(QStringLiteral("t.pdf")), FilePath(QStringLiteral("v.pdf")),
                               FilePath(QStringLiteral("f.pdf"))};
    for (const QString &file : files)
        FDialogs->AnswerPrintToFile(file);
    W->actPrintChart->trigger();

    QStringList titles;
    for (const TScriptedDialogProvider::TQuestion &question : FDialogs->Questions()) {
        EXPECT_EQ(question.kind, TScriptedDialogProvider::TKind::PrintDialog);
        titles.append(question.caption);
    }
    // Temperature is asked for first, then velocity and flow, each dialog captioned with its
    // chart's title.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Temperature(Unit :°C)"), QStringLiteral("VEL (Unit:m/s)"),
                                   QStringLiteral("FLOW (Unit:CMM)")}));
    for (const QString &file : files)
        ExpectOneLandscapePage(file);
    // There is a pause after the first and the second jobs, none after the last.
    EXPECT_EQ(FWaits, (QList<int>{1000, 1000}));
    EXPECT_FALSE(W->Chart1->PrintProportional());
    EXPECT_EQ(W->Chart3->PrintMargins(), QMargins(5, 4, 4, 5));
}

// Cancel in a chart's print dialog skips that chart alone, and so does a
// choice of pages that leaves out its one page, which the user is told: the
// charts after it still get their print dialog and are printed.
TEST_F(LivePrintGraphTest, CancelOrNoPageChosenSkipsThatChartOnly)
{
    ChartPrinting::SetAvailability([] { return false; });
    const QString told =
            QStringLiteral("No page of the document is among the pages chosen; nothing was printed.");
    // Asks for page 2 only, which a one-page chart does not have.
    const auto page2 = [](QPrinter &printer) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setPageRanges(QPageRanges::fromString(QStringLiteral("2")));
    };
    const QStringList files = {FilePath(QStringLiteral("t.pdf")), FilePath(QStringLiteral("v.pdf")),
                               FilePath(QStringLiteral("f.pdf"))};
    const struct
    {
        const char *what;
        int skipped; // the chart, from 0
        bool cancelled; // else its pages leave out its page
    } cases[] = {{"second chart cancelled", 1, true}, {"no page of the first chart chosen", 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FDialogs->ClearQuestions();
        for (int chart = 0; chart < files.size(); ++chart) {
            // The skipped chart's dialog gets an empty file name in the cancelled case, or its
            // file with only page 2 chosen.
            if (chart != c.skipped)
                FDialogs->AnswerPrintToFile(files[chart]);
            else if (c.cancelled)
                FDialogs->AnswerPrintToFile(QString());
            else
                FDialogs->AnswerPrintToFile(files[chart], page2);
        }
        W->actPrintChart->trigger();

        QList<TScriptedDialogProvider::TKind> asked;
        for (const TScriptedDialogProvider::TQuestion &question : FDialogs->Questions())
            asked.append(question.kind);
        QList<TScriptedDialogProvider::TKind> expected(files.size(),
                                                       TScriptedDialogProvider::TKind::PrintDialog);
        // Only the page choice tells the user anything, with a message box right after that
        // chart's dialog.
        if (!c.cancelled) {
            expected.insert(c.skipped + 1, TScriptedDialogProvider::TKind::MessageBox);
            EXPECT_EQ(FDialogs->MessageTexts(), QStringList{told});
            EXPECT_EQ(FDialogs->Questions()[c.skipped + 1].flags, MessageBoxFlags::MB_ICONSTOP);
        }
        EXPECT_EQ(asked, expected);
        for (int chart = 0; chart < files.size(); ++chart) {
            if (chart == c.skipped)
                EXPECT_FALSE(QFileInfo::exists(files[chart])) << qPrintable(files[chart]);
            else
                ExpectOneLandscapePage(files[chart]);
            // The files are removed so that the next case starts with none.
            QFile::remove(files[chart]);
        }
    }
}

TEST_F(LivePrintGraphTest, FailedJobShowsTheReasonAndPrintsNoMoreCharts)
{
    ChartPrinting::SetAvailability([] { return false; });
    const QString missing = FilePath(QStringLiteral("missing/t.pdf"));
    // The first file lies in a directory that does not exist, so the first job fails.
    FDialogs->AnswerPrintToFile(missing);
    FDialogs->AnswerPrintToFile(FilePath(QStringLiteral("v.pdf")));
    W->actPrintChart->trigger();

    // One print dialog and the failure message: the velocity chart's dialog is never shown.
    ASSERT_EQ(FDialogs->Questions().size(), 2);
    EXPECT_EQ(FDialogs->LastQuestion().kind, TScriptedDialogProvider::TKind::MessageBox);
    EXPECT_TRUE(FDialogs->LastQuestion().text.contains(missing))
            << FDialogs->LastQuestion().text.toStdString();
    EXPECT_EQ(FDialogs->LastQuestion().flags, MessageBoxFlags::MB_ICONSTOP);
    // No PDF file was written at all.
    EXPECT_TRUE(QDir(FDir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
}

// A window freed while Print Graph runs the events (here in the pause
// between two charts, as the program's closing frees its windows) goes only
// once its charts are printed.
TEST_F(LivePrintGraphTest, WindowFreedWhileItPrintsGoesOnceItsChartsArePrinted)
{
    ChartPrinting::SetAvailability([] { return false; });
    const QStringList files = {FilePath(QStringLiteral("t.pdf")), FilePath(QStringLiteral("v.pdf")),
                               FilePath(QStringLiteral("f.pdf"))};
    for (const QString &file : files)
        FDialogs->AnswerPrintToFile(file);
    const QPointer<TfrmRealTimeMeasure> window(W);
    ChartPrinting::SetWaitHandler([this](int) {
        if (W) {
            Close(W);
            W = nullptr;
        }
    });
    window->actPrintChart->trigger();
    EXPECT_FALSE(window.isNull());
    for (const QString &file : files)
        ExpectOneLandscapePage(file);
    EXPECT_TRUE(WaitFor([&window] { return window.isNull(); }));
}

// Print Graph while the print server does not answer, with Print setup on a
// queue: the window carries on while it waits for the server, the user is
// told once that it does not answer, and with no queue to be had each chart
// goes through the print dialog into a PDF file, on the set-up's paper; the
// queue gets nothing. Once the server answers again, the set-up's queue is
// there again.
class LivePrintGraphSilentServerTest : public LivePrintGraphTest
{
protected:
    // FCups provides the queue that Print setup selects, as the first test checks. Its Error text
    // is empty when it is usable.
    TPrivateCups FCups;
};

TEST_F(LivePrintGraphSilentServerTest, ChartsGoToPdfFilesAndTheUserIsToldOnce)
{
    ASSERT_TRUE(FCups.Error().isEmpty()) << qPrintable(FCups.Error());
    QPrinter &setup = PrintSetup::Printer();
    ASSERT_EQ(setup.printerName(), TPrivateCups::Queue());
    // A5 paper on the set-up, so that the PDF files show whether they used it: A5 in landscape is
    // 595 by 420 points.
    setup.setPageSize(QPageSize(QPageSize::A5));
    ASSERT_TRUE(PrintSetup::HasPrinter());
    const QStringList files = {FilePath(QStringLiteral("t.pdf")), FilePath(QStringLiteral("v.pdf")),
                               FilePath(QStringLiteral("f.pdf"))};
    for (const QString &file : files)
        FDialogs->AnswerPrintToFile(file);
    int ticks = 0;
    {
        // The server stays stopped for the length of this block, which covers the whole Print
        // Graph.
        TStoppedServer stopped(FCups);
        W->actPrintChart->trigger();
        ticks = stopped.Ticks();
    }
    EXPECT_GT(ticks, 0);
    ASSERT_EQ(FDialogs->MessageTexts().size(), 1);
    EXPECT_TRUE(FDialogs->MessageTexts().constFirst().contains(QStringLiteral("does not answer")))
            << qPrintable(FDialogs->MessageTexts().constFirst());
    // Four questions in all: the one message and a print dialog for each of the three charts.
    EXPECT_EQ(FDialogs->Questions().size(), 4);
    for (const QString &file : files) {
        ExpectOneLandscapePage(file);
        EXPECT_EQ(TPdfFile(file).PageSize().toSize(), QSize(595, 420)) << qPrintable(file);
    }
    EXPECT_TRUE(FCups.Jobs().isEmpty());
    // Once the server answers again, within 30 seconds, the set-up's printer is available again.
    ASSERT_TRUE(WaitFor([] { return !PrintServer::Silent(); }, 30000));
    EXPECT_TRUE(PrintSetup::HasPrinter());
}

// The print server stops answering right after the first chart has gone to
// its queue, in the pause before the second: the second chart waits for it
// no longer than the answer limit. The user is told once, the second and
// third charts go through the print dialog into PDF files while the server
// is still stopped, and the queue never gets them.
TEST_F(LivePrintGraphSilentServerTest, ServerThatStopsBetweenTwoChartsIsNotWaitedFor)
{
    ASSERT_TRUE(FCups.Error().isEmpty()) << qPrintable(FCups.Error());
    ASSERT_TRUE(PrintSetup::HasPrinter());
    const QStringList files = {FilePath(QStringLiteral("v.pdf")), FilePath(QStringLiteral("f.pdf"))};
    for (const QString &file : files)
        FDialogs->AnswerPrintToFile(file);
    std::unique_ptr<TStoppedServer> stopped;
    // The server is stopped at the first pause, after the first chart has already gone to the
    // queue.
    ChartPrinting::SetWaitHandler([&](int) {
        if (!stopped)
            stopped = std::make_unique<TStoppedServer>(FCups);
    });
    W->actPrintChart->trigger();
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->StillStopped());
    EXPECT_GT(stopped->Ticks(), 0);
    stopped.reset();

    ASSERT_EQ(FDialogs->MessageTexts().size(), 1);
    EXPECT_TRUE(FDialogs->MessageTexts().constFirst().contains(QStringLiteral("does not answer")))
            << qPrintable(FDialogs->MessageTexts().constFirst());
    QList<TScriptedDialogProvider::TKind> asked;
    for (const TScriptedDialogProvider::TQuestion &question : FDialogs->Questions())
        asked.append(question.kind);
    EXPECT_EQ(asked, (QList<TScriptedDialogProvider::TKind>{TScriptedDialogProvider::TKind::MessageBox,
                                                            TScriptedDialogProvider::TKind::PrintDialog,
                                                            TScriptedDialogProvider::TKind::PrintDialog}));
    for (const QString &file : files)
        ExpectOneLandscapePage(file);
    // Only the first chart reached the queue.
    ASSERT_TRUE(FCups.WaitForFinishedJobs(1));
    EXPECT_EQ(FCups.Jobs().size(), 1);
}

// With a printer each chart is printed at once, with a pause after the first
// and the second. Here the set-up's printer is a PDF file, moved aside at each
// pause so that every job leaves a file of its own.
class LivePrintGraphOnPrinterTest : public LivePrintGraphTest
{
protected:
    void Paused(int ms) override
    {
        LivePrintGraphTest::Paused(ms);
        // Each pause renames printer.pdf after the number of waits so far, to job1.pdf and
        // job2.pdf, while the last job keeps printer.pdf.
        QFile::rename(FilePath(QStringLiteral("printer.pdf")),
                      FilePath(QStringLiteral("job%1.pdf").arg(FWaits.size())));
    }
};

TEST_F(LivePrintGraphOnPrinterTest, PrintsTemperatureVelocityAndFlowAtOnceWithPausesBetween)
{
    ChartPrinting::SetAvailability([] { return true; });
    QPrinter &setup = PrintSetup::Printer();
    setup.setOutputFormat(QPrinter::PdfFormat);
    setup.setOutputFileName(FilePath(QStringLiteral("printer.pdf")));
    // The set-up is portrait, yet every job must come out landscape.
    setup.setPageOrientation(QPageLayout::Portrait);
    W->actPrintChart->trigger();

    // With a printer available no dialog is shown.
    EXPECT_TRUE(FDialogs->Questions().isEmpty());
    EXPECT_EQ(FWaits, (QList<int>{1000, 1000}));
    for (const QString &name :
         {QStringLiteral("job1.pdf"), QStringLiteral("job2.pdf"), QStringLiteral("printer.pdf")})
        ExpectOneLandscapePage(FilePath(name));
}

} // namespace

namespace {

TEST_F(LiveMeasureTest, LanguageFileTranslatesCaptionsButNotTheMeasuredUnit)
{
    QDir(FDir.path()).mkdir(QStringLiteral("language"));
    QFile file(FDir.filePath(QStringLiteral("language/test.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[TfrmRealTimeMeasure]\nactStart.Caption=Los\nchkAutoMoveChart.Caption=Folgen\n"
               "lblTempOrAreaUnit.Caption=K\nChart1.Title=Wind\n");
    file.close();
    // Finalization runs before SetLanguage so that the next window reads the new language file.
    // The second Finalization and the empty file name reset the language for later tests.
    ufrmBusiness::Finalization();
    ufrmBusiness::SetLanguage(QStringLiteral("test"));
    auto *translated = Open<TfrmRealTimeMeasure>();
    ufrmBusiness::Finalization();
    ufrmBusiness::GetLanguageResource().SetFileName(QString());

    EXPECT_EQ(translated->actStart->text(), QStringLiteral("Los"));
    // The button shows the action's translated text.
    EXPECT_EQ(translated->btnStart->text(), QStringLiteral("Los"));
    EXPECT_EQ(translated->chkAutoMoveChart->text(), QStringLiteral("Folgen"));
    EXPECT_EQ(translated->Chart1->Title(), QStringLiteral("Wind"));
    // The unit label keeps °C although the language file gives K.
    EXPECT_EQ(translated->lblTempOrAreaUnit->text(), QStringLiteral("°C"));
}

} // namespace
