// What the live window does with every answer of the instrument: displays,
// labels, chart points, the zero-reading rule and the row of the reading.
#include "ufrmRealTimeMeasure.h"

#include "Chart.h"
#include "LEDFontNum.h"
#include "LocaleInfo.h"
#include "uChartRules.h"
#include "uOption.h"
#include "uPublic.h"
#include "ufrmDataView.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

namespace {

namespace Protocol = uAnemometerProtocol;

// The standard text of a number: up to 15 significant digits, '.' decimal.
QString StandardText(double value)
{
    // The value is widened to long double for the standard conversion.
    return TPublicHelper::ConvertNumberStandard(static_cast<long double>(value));
}

// For example, "3" becomes "3.0" while "2.5" stays as it is, so the displays always show a decimal
// part.
QString WithDecimal(QString text)
{
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

// A standard text as the number the locale reads it as; 0 when it does not
// read.
double ReadBack(const QString &standardText)
{
    // If the locale text does not parse, the result is 0 instead of a failure.
    long double value = 0;
    if (!uPublic::TryStrToFloat(TPublicHelper::ConvertNumberLocal(standardText), value))
        return 0;
    return static_cast<double>(value);
}

// The row's date ("yyyy-mm-dd") and time ("hh:nn:ss" with the user's time
// separator) of a reading received at `time`.
QString RowDate(TDateTime time)
{
    return DateTime::ToQDateTime(time).date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString RowTime(TDateTime time)
{
    // The format is static, so the system time separator is read once, at the first row, and
    // reused afterwards.
    static const QString format = QStringLiteral("hh%1mm%1ss").arg(LocaleInfo::SystemTimeSeparator());
    return DateTime::ToQDateTime(time).time().toString(format);
}

// Pairs a bit of the reading's flags with the unit label it shows.
struct TUnitLabel
{
    quint16 Mask;
    QLabel *Label;
};

} // namespace

void TfrmRealTimeMeasure::DoReadData()
{
    // An answer that does not decode changes nothing on screen.
    const std::optional<Protocol::TReading> reading = Protocol::DecodeReading(Instrument().Link()->Receive());
    if (!reading)
        return;
    // All mode and unit labels are hidden first, so only those of the current reading show.
    for (QLabel *label : {VELL, FLOWL, MSL, KMHL, ftminl, knotsl, mphl})
        label->hide();
    // FTime is taken once per answer, so the chart points and the row of this reading share the
    // same time.
    FTime = FClock();
    if (reading->IsVel()) {
        VELL->show();
        DecodeVelData(*reading);
        Chart3->hide();
        pnlLeftChart1->show();
        pnlLeftChart2->show();
    } else {
        FLOWL->show();
        DecodeFlowData(*reading);
        pnlLeftChart1->hide();
        pnlLeftChart2->hide();
        Chart3->show();
    }
}

void TfrmRealTimeMeasure::CentreLEDFontNum1()
{
    LEDFontNum1->move((FLEDWidth - LEDFontNum1->width()) / 2, LEDFontNum1->y());
}

bool TfrmRealTimeMeasure::RecordsZeroReadings()
{
    // The options reference is taken at the first zero reading only.
    return GetOption()->ReceZeroWind();
}

void TfrmRealTimeMeasure::DecodeVelData(const Protocol::TReading &reading)
{
    const quint16 flags = reading.Flags;
    XScale->hide();
    LHold->setVisible(flags & Protocol::flHold);
    LMax->setVisible(flags & Protocol::flMax);
    LMin->setVisible(flags & Protocol::flMin);

    const TUnitLabel unitLabels[] = {{Protocol::flMph, mphl},
                                     {Protocol::flKnots, knotsl},
                                     {Protocol::flFtMin, ftminl},
                                     {Protocol::flKmh, KMHL},
                                     {Protocol::flMs, MSL}};
    // Every unit whose bit is set shows its label, so several set bits show several labels.
    for (const TUnitLabel &unit : unitLabels) {
        if (flags & unit.Mask)
            unit.Label->show();
    }
    const Protocol::TSpeedUnit unit = Protocol::SpeedUnit(flags);

    const double speed = reading.MainValue;
    const QString speedText = WithDecimal(StandardText(speed));
    // The chart value is the displayed speed divided by the divisor of the flagged unit; for
    // example, 10 with a divisor of 2 charts 5.
    double wind = speed / unit.Divisor;
    LEDFontNum1->SetText(speedText);
    CentreLEDFontNum1();
    // A zero reading still updates the speed display, but without the option it adds no chart
    // point, no temperature and no row.
    if (wind == 0 && !RecordsZeroReadings())
        return;

    // The series gets the raw quotient, while the maximum uses the quotient rounded through
    // standard text and read back.
    Series1->AddXY(FTime, wind);
    wind = ReadBack(StandardText(wind));
    if (wind > FMaxWind)
        FMaxWind = wind;
    ApplyValueAxis(Chart1, 0, FMaxWind);

    const double temperature = Protocol::LiveTemperature(reading);
    const QString temperatureText = StandardText(temperature);
    const QString tempUnit = Protocol::TemperatureUnit(flags);
    // Readings that are not in Celsius are converted to Celsius for the chart only; the display
    // and the row keep the instrument's value and unit.
    const double charted =
            (flags & Protocol::flCelsius) ? temperature : TPublicHelper::ConvertTempF2C(temperature);
    lblTempOrAreaUnit->show();
    lblTempOrAreaUnit->setText(tempUnit);
    lblTempOrAreaUnit->resize(lblTempOrAreaUnit->sizeHint());
    if (charted > FMaxTemp)
        FMaxTemp = charted;
    Series2->AddXY(FTime, charted);
    ApplyValueAxis(Chart2, -15, FMaxTemp);
    LEDFontNum2->SetText(WithDecimal(temperatureText));
    // The unit label sits 7 pixels to the right of the second display, whatever width its text
    // gives it.
    lblTempOrAreaUnit->move(LEDFontNum2->x() + LEDFontNum2->width() + 7, lblTempOrAreaUnit->y());

    FMaxTime = FTime;
    // The first point sets FMinTime and moves both charts to the minute starting at it.
    if (Series1->Count() == 1) {
        FMinTime = FTime;
        ApplyFirstPointWindow(Chart1, FMinTime);
        ApplyFirstPointWindow(Chart2, FMinTime);
    }
    // The row's value is the displayed speed in the instrument's own unit, read back from its
    // text, not the chart's quotient.
    AppendVelData(unit.Text, temperatureText, tempUnit, ReadBack(speedText));
    if (chkAutoMoveChart->isChecked())
        AutoMoveCharts();
}

void TfrmRealTimeMeasure::DecodeFlowData(const Protocol::TReading &reading)
{
    const quint16 flags = reading.Flags;
    const double flow = reading.MainValue;
    QString displayText;
    // With an exponent, the display shows the mantissa and XScale shows the factor.
    if (reading.MainExponent >= 1) {
        // Any exponent but 2 shows "X10", as the instrument's own display does.
        XScale->setText(reading.MainExponent == 2 ? QStringLiteral("X100") : QStringLiteral("X10"));
        XScale->resize(XScale->sizeHint());
        XScale->show();
        displayText = StandardText(reading.MainMantissa);
    } else {
        displayText = StandardText(flow);
        XScale->hide();
    }
    // The point and the maximum are added before the zero check, so zero flows are always charted
    // even when no row is added.
    Series3->AddXY(FTime, flow);
    if (flow > FMaxFlow)
        FMaxFlow = flow;
    ApplyValueAxis(Chart3, 0, FMaxFlow);
    LEDFontNum1->SetText(displayText);
    CentreLEDFontNum1();
    if (flow == 0 && !RecordsZeroReadings())
        return;

    const QString flowUnit = Protocol::FlowUnit(flags);
    QString title = Chart3->Title();
    // The title keeps one of CMM and CFM to match the unit; any unit other than CFM shows CMM.
    if (flowUnit == QStringLiteral("CFM"))
        title.replace(QStringLiteral("CMM"), QStringLiteral("CFM"));
    else
        title.replace(QStringLiteral("CFM"), QStringLiteral("CMM"));
    Chart3->SetTitle(title);
    lblTempOrAreaUnit->setText(Protocol::AreaUnit(flags));
    lblTempOrAreaUnit->resize(lblTempOrAreaUnit->sizeHint());

    const QString areaText = StandardText(reading.SecondValue);
    LEDFontNum2->SetText(areaText);
    // Here the gap to the display is 10 pixels, where the speed mode uses 7.
    lblTempOrAreaUnit->move(LEDFontNum2->x() + LEDFontNum2->width() + 10, lblTempOrAreaUnit->y());

    FMaxTime3 = FTime;
    // The flow chart keeps its own first time, separate from the speed charts.
    if (Series3->Count() == 1) {
        FMinTime3 = FTime;
        ApplyFirstPointWindow(Chart3, FMinTime3);
    }
    AppendFlowData(flowUnit, areaText, ReadBack(StandardText(flow)));
    if (chkAutoMoveChart->isChecked())
        AutoMoveCharts();
}

// The row carries the reception time of the chart points, not a second look
// at the clock, which could fall in the next second.
void TfrmRealTimeMeasure::AppendVelData(const QString &unit, const QString &temperature,
                                        const QString &tempUnit, double meaValue)
{
    // Speed rows leave the area empty, and flow rows leave the temperature and its unit empty.
    GetDataView()->AppendData(unit, QStringLiteral("VEL"), QString(), temperature, tempUnit, RowDate(FTime),
                              RowTime(FTime), meaValue);
}

void TfrmRealTimeMeasure::AppendFlowData(const QString &unit, const QString &area, double meaValue)
{
    GetDataView()->AppendData(unit, QStringLiteral("FLOW"), area, QString(), QString(), RowDate(FTime),
                              RowTime(FTime), meaValue);
}
