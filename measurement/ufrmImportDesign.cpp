// The stored design of the record import window.
#include "ufrmImport.h"

#include "Chart.h"
#include "uDesign.h"

#include <QFrame>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

// Builds the window's actions, panels, buttons, charts and timer in their design geometry, and
// wires each action, the timer and the idle update to the handlers the class declares.
void TfrmImport::CreateComponents()
{
    using namespace uDesign;
    setWindowTitle(QStringLiteral("Import data"));
    resize(733, 479);

    // Every action is parented to this plain QObject owned by the window, so the actions live as
    // long as the window does; the idle update at the end is attached to this same object.
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    // Each lambda captures this and passes the action member as the sender; the member is already
    // assigned by the time a trigger can run the lambda.
    actStart = Action(ActionList1, QStringLiteral("actStart"), QStringLiteral("Start to Import"),
                      [this] { actStartExecute(actStart); });
    actStart->setStatusTip(QStringLiteral("Start to Import"));
    actStart->setToolTip(QStringLiteral("Start to Import"));
    actClear = Action(ActionList1, QStringLiteral("actClear"), QStringLiteral("Clear"),
                      [this] { actClearExecute(actClear); });
    actSave = Action(ActionList1, QStringLiteral("actSave"), QStringLiteral("Save"),
                     [this] { actSaveExecute(actSave); });
    actPrintChart = Action(ActionList1, QStringLiteral("actPrintChart"), QStringLiteral("Print Graph"),
                           [this] { actPrintChartExecute(actPrintChart); });
    actZoomAll = Action(ActionList1, QStringLiteral("actZoomAll"), QStringLiteral("Zoom All"),
                        [this] { actZoomAllExecute(actZoomAll); });
    // Move left and move right carry no text, so the arrow icons of the current style are all the
    // buttons show.
    actMoveLeft = Action(ActionList1, QStringLiteral("actMoveLeft"), QString(),
                         [this] { actMoveLeftExecute(actMoveLeft); });
    actMoveLeft->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    actMoveRight = Action(ActionList1, QStringLiteral("actMoveRight"), QString(),
                          [this] { actMoveRightExecute(actMoveRight); });
    actMoveRight->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));

    Panel3 = Panel(this, QStringLiteral("Panel3"), QRect(0, 445, 733, 34), alBottom, bvLowered);
    btnStart = Button(Panel3, QStringLiteral("btnStart"), QRect(7, 6, 127, 22), actStart);
    btnSave = Button(Panel3, QStringLiteral("btnSave"), QRect(139, 6, 72, 22), actSave);
    btnClear = Button(Panel3, QStringLiteral("btnClear"), QRect(216, 6, 72, 22), actClear);

    // Splitter1 lies at x 401 with width 2, which ends exactly where pnlRight begins at 403; the
    // minimum width keeps the chart column at 330, its design width.
    pnlRight = Panel(this, QStringLiteral("pnlRight"), QRect(403, 0, 330, 445), alRight, bvNone);
    pnlRight->setMinimumWidth(330);
    Splitter1 = Splitter(this, QStringLiteral("Splitter1"), QRect(401, 0, 2, 445), alRight);

    // The chart column is stacked vertically: 235 for Chart1, 2 for Splitter2, 176 for Chart2,
    // which ends at 413, where Panel7 (height 32) fills the column to 445.
    pnlRightChart1 = Panel(pnlRight, QStringLiteral("pnlRightChart1"), QRect(0, 0, 330, 235), alTop);
    Chart1 = Chart(pnlRightChart1, QStringLiteral("Chart1"), QStringLiteral("VEL(units:m/s)"), Qt::red);
    Splitter2 = Splitter(pnlRight, QStringLiteral("Splitter2"), QRect(0, 235, 330, 2), alTop);
    pnlRightChart2 = Panel(pnlRight, QStringLiteral("pnlRightChart2"), QRect(0, 237, 330, 176), alClient);
    Chart2 = Chart(pnlRightChart2, QStringLiteral("Chart2"), QStringLiteral("Temperature(Unit :℃)"), Qt::red);
    // Series1 and Series2 are the first series of their charts, and the import adds its points to
    // them.
    Series1 = Chart1->Series(0);
    Series2 = Chart2->Series(0);

    Panel7 = Panel(pnlRight, QStringLiteral("Panel7"), QRect(0, 413, 330, 32), alBottom);
    sbtnPrintChart =
            SpeedButton(Panel7, QStringLiteral("sbtnPrintChart"), QRect(7, 6, 84, 21), actPrintChart);
    sbtnMoveLeft = SpeedButton(Panel7, QStringLiteral("sbtnMoveLeft"), QRect(98, 6, 21, 21), actMoveLeft);
    sbtnMoveRight = SpeedButton(Panel7, QStringLiteral("sbtnMoveRight"), QRect(127, 6, 21, 20), actMoveRight);
    sbtnZoomAll = SpeedButton(Panel7, QStringLiteral("sbtnZoomAll"), QRect(155, 6, 60, 20), actZoomAll);

    // The timer handler receives the QTimer itself as its sender.
    ImportTimer =
            Timer(this, QStringLiteral("ImportTimer"), [this](QTimer *sender) { ImportTimerTimer(sender); });
    // FActionUpdate keeps the idle-update object, which calls ActionList1Update with each action.
    FActionUpdate = OnIdleUpdate(
            ActionList1, [this](QAction *action, bool &handled) { ActionList1Update(action, handled); });
}
