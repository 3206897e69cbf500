// The stored design of the live measurement window: its components, their
// places and looks, and the events bound to them.
#include "ufrmRealTimeMeasure.h"

#include "Chart.h"
#include "LEDFontNum.h"
#include "uDesign.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

// Light blue behind the displays: red 182, green 224, blue 250.
constexpr int kDisplayColor = 16441526;
// Dark blue of the flow series: red 0, green 64, blue 128.
constexpr int kFlowSeriesColor = 8404992;

// Builds one TLEDFontNum at (left, top) on parent. The background and the dark colour both take
// kDisplayColor and drawing of the dark colour is off, so only what is drawn in the light colour,
// black here, stands out against a panel of the same blue. Callers then set sizes and text.
TLEDFontNum *SegmentDisplay(QWidget *parent, const QString &name, int left, int top)
{
    auto *display = new TLEDFontNum(parent);
    display->setObjectName(name);
    display->move(left, top);
    display->SetLightColor(0x000000);
    display->SetBGColor(kDisplayColor);
    display->SetDarkColor(kDisplayColor);
    display->SetDrawDarkColor(false);
    return display;
}

} // namespace

// Builds the whole window in order: first the actions, since buttons and speed buttons are handed
// them, then the bottom panel, then the left column with its displays, charts and buttons, and
// last the timer and the idle update of the actions. Places and sizes are pixels in a 733 by 578
// window.
void TfrmRealTimeMeasure::CreateComponents()
{
    using namespace uDesign;
    setWindowTitle(QStringLiteral("Real time measure"));
    resize(733, 578);

    // Every action is made with ActionList1 as its first argument, and OnIdleUpdate at the end is
    // handed the same object.
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    // Each lambda reads the member pointer when it fires and passes it as the sender, so the
    // handler gets the action that was triggered.
    actStart = Action(ActionList1, QStringLiteral("actStart"), QStringLiteral("Start to Measure"),
                      [this] { actStartExecute(actStart); });
    actStop = Action(ActionList1, QStringLiteral("actStop"), QStringLiteral("Stop Measure"),
                     [this] { actStopExecute(actStop); });
    actClear = Action(ActionList1, QStringLiteral("actClear"), QStringLiteral("Clear"),
                      [this] { actClearExecute(actClear); });
    actSave = Action(ActionList1, QStringLiteral("actSave"), QStringLiteral("Save"),
                     [this] { actSaveExecute(actSave); });
    actPrintChart = Action(ActionList1, QStringLiteral("actPrintChart"), QStringLiteral("Print Graph"),
                           [this] { actPrintChartExecute(actPrintChart); });
    // The two arrow actions have no text; their icons come from the current style.
    actMoveLeft = Action(ActionList1, QStringLiteral("actMoveLeft"), QString(),
                         [this] { actMoveLeftExecute(actMoveLeft); });
    actMoveLeft->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    actMoveRight = Action(ActionList1, QStringLiteral("actMoveRight"), QString(),
                          [this] { actMoveRightExecute(actMoveRight); });
    actMoveRight->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    actZoomAll = Action(ActionList1, QStringLiteral("actZoomAll"), QStringLiteral("Zoom All"),
                        [this] { actZoomAllExecute(actZoomAll); });

    // pnlBottom starts at 544, right under pnlLeft's 544-pixel height, and its 34 pixels bring the
    // total to the window's 578.
    pnlBottom = Panel(this, QStringLiteral("pnlBottom"), QRect(0, 544, 733, 34), alBottom, bvLowered);
    btnStart = Button(pnlBottom, QStringLiteral("btnStart"), QRect(7, 6, 127, 22), actStart);
    // btnStop takes btnStart's rectangle exactly, so which of the two the user sees depends on
    // their visibility, not on their place.
    btnStop = Button(pnlBottom, QStringLiteral("btnStop"), QRect(7, 6, 127, 22), actStop);
    btnSave = Button(pnlBottom, QStringLiteral("btnSave"), QRect(145, 6, 71, 22), actSave);
    btnClear = Button(pnlBottom, QStringLiteral("btnClear"), QRect(222, 6, 71, 22), actClear);

    pnlLeft = Panel(this, QStringLiteral("pnlLeft"), QRect(0, 0, 280, 544), alLeft, bvNone);
    // pnlLeft starts 280 pixels wide but cannot be made narrower than 229, whether by Splitter1
    // beside it or by resizing.
    pnlLeft->setMinimumWidth(229);
    Splitter1 = Splitter(this, QStringLiteral("Splitter1"), QRect(280, 0, 2, 544), alLeft);

    // The left column stacks pnlLeftTop (0 to 168), pnlLeftChart1 (168 to 336), pnlLeftChart2 (336
    // to 512) and pnlLeftBottom (512 to 544): 168 + 168 + 176 + 32 = 544, the column's height.
    pnlLeftTop = Panel(pnlLeft, QStringLiteral("pnlLeftTop"), QRect(0, 0, 280, 168), alTop);
    // Same blue as the displays' background, so the displays blend into the panel.
    SetPanelColor(pnlLeftTop, kDisplayColor);
    // LEDFontNum1 is the large display, set to width 50, height 81 and thickness 10. LEDFontNum2
    // below it keeps its default size with thickness 3 and no spacing, and starts at "00.0".
    LEDFontNum1 = SegmentDisplay(pnlLeftTop, QStringLiteral("LEDFontNum1"), 77, 29);
    LEDFontNum1->SetWordWidth(50);
    LEDFontNum1->SetWordHeight(81);
    LEDFontNum1->SetThick(10);
    LEDFontNum1->SetSpace(6);
    LEDFontNum1->SetText(QStringLiteral("00"));
    LEDFontNum2 = SegmentDisplay(pnlLeftTop, QStringLiteral("LEDFontNum2"), 51, 124);
    LEDFontNum2->SetThick(3);
    LEDFontNum2->SetSpace(0);
    LEDFontNum2->SetText(QStringLiteral("00.0"));

    // The labels on the right are anchored top and right, so they keep their distance from the
    // panel's right edge when the splitter widens it. The others keep their place from the left.
    const TAnchors topRight = akTop | akRight;
    VELL = Label(pnlLeftTop, QStringLiteral("VELL"), QStringLiteral("VEL"), 242, 7, 9, topRight);
    FLOWL = Label(pnlLeftTop, QStringLiteral("FLOWL"), QStringLiteral("FLOW"), 7, 7, 9);
    LHold = Label(pnlLeftTop, QStringLiteral("LHold"), QStringLiteral("Hold"), 242, 26, 12, topRight);
    MSL = Label(pnlLeftTop, QStringLiteral("MSL"), QStringLiteral("m/s"), 242, 44, 12, topRight);
    KMHL = Label(pnlLeftTop, QStringLiteral("KMHL"), QStringLiteral("Km/h"), 242, 59, 12, topRight);
    ftminl = Label(pnlLeftTop, QStringLiteral("ftminl"), QStringLiteral("ft/min"), 242, 73, 12, topRight);
    knotsl = Label(pnlLeftTop, QStringLiteral("knotsl"), QStringLiteral("knots"), 242, 88, 12, topRight);
    mphl = Label(pnlLeftTop, QStringLiteral("mphl"), QStringLiteral("mph"), 242, 103, 12, topRight);
    LMin = Label(pnlLeftTop, QStringLiteral("LMin"), QStringLiteral("Min"), 56, 6, 12);
    LMax = Label(pnlLeftTop, QStringLiteral("LMax"), QStringLiteral("Max"), 96, 6, 12);
    // XScale starts hidden. It shares the row at 140 with lblTempOrAreaUnit.
    XScale = Label(pnlLeftTop, QStringLiteral("XScale"), QStringLiteral("X 100"), 7, 140, 15);
    XScale->hide();
    lblTempOrAreaUnit =
            Label(pnlLeftTop, QStringLiteral("lblTempOrAreaUnit"), QStringLiteral("°C"), 112, 140, 15);

    pnlLeftChart1 = Panel(pnlLeft, QStringLiteral("pnlLeftChart1"), QRect(0, 168, 280, 168), alTop, bvNone);
    Chart1 = Chart(pnlLeftChart1, QStringLiteral("Chart1"), QStringLiteral("VEL  (Unit:m/s)"), Qt::red);
    // alClient lets pnlLeftChart2 take whatever height is left between pnlLeftChart1 and
    // pnlLeftBottom.
    pnlLeftChart2 =
            Panel(pnlLeft, QStringLiteral("pnlLeftChart2"), QRect(0, 336, 280, 176), alClient, bvNone);
    Chart2 = Chart(pnlLeftChart2, QStringLiteral("Chart2"), QStringLiteral("Temperature(Unit :℃)"), Qt::blue);
    Chart3 = Chart(pnlLeft, QStringLiteral("Chart3"), QStringLiteral("FLOW  (Unit:CMM)"),
                   TLEDFontNum::ToQColor(kFlowSeriesColor));
    // TChart::Series indexes with at(), which throws std::out_of_range on a chart without series,
    // so each chart must already hold its series once Chart returns.
    Series1 = Chart1->Series(0);
    Series2 = Chart2->Series(0);
    Series3 = Chart3->Series(0);

    pnlLeftBottom = Panel(pnlLeft, QStringLiteral("pnlLeftBottom"), QRect(0, 512, 280, 32), alBottom);
    sbtnPrintChart =
            SpeedButton(pnlLeftBottom, QStringLiteral("sbtnPrintChart"), QRect(7, 6, 84, 21), actPrintChart);
    sbtnMoveLeft =
            SpeedButton(pnlLeftBottom, QStringLiteral("sbtnMoveLeft"), QRect(97, 5, 21, 21), actMoveLeft);
    sbtnMoveRight =
            SpeedButton(pnlLeftBottom, QStringLiteral("sbtnMoveRight"), QRect(127, 6, 21, 21), actMoveRight);
    sbtnZoomAll =
            SpeedButton(pnlLeftBottom, QStringLiteral("sbtnZoomAll"), QRect(155, 6, 60, 21), actZoomAll);
    chkAutoMoveChart = CheckBox(pnlLeftBottom, QStringLiteral("chkAutoMoveChart"),
                                QStringLiteral("Auto move chart"), QRect(221, 10, 110, 16));
    chkAutoMoveChart->setChecked(true);

    // MeasureTimerTimer receives the timer itself as its sender.
    MeasureTimer = Timer(this, QStringLiteral("MeasureTimer"),
                         [this](QTimer *sender) { MeasureTimerTimer(sender); });
    // Made last, once every action exists. The handle is kept in FActionUpdate, and
    // ActionList1Update receives an action and a handled flag by reference.
    FActionUpdate = OnIdleUpdate(
            ActionList1, [this](QAction *action, bool &handled) { ActionList1Update(action, handled); });
}
