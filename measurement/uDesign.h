#pragma once

#include "AlignHelper.h"

#include <QRect>
#include <QString>

#include <functional>

class QAction;
class QCheckBox;
class QColor;
class QFrame;
class QLabel;
class QObject;
class QPushButton;
class QTimer;
class QToolButton;
class TIdleUpdate;
class TSplitter;
class QWidget;
class TChart;

// Builds the components of the instrument windows as they were designed:
// named, at their pixel positions, aligned or anchored in their parents.
namespace uDesign {

enum TBevel { bvNone, bvRaised, bvLowered };

QFrame *Panel(QWidget *parent, const QString &name, const QRect &geometry, TAlign align,
              TBevel bevel = bvRaised);
// A panel filled with a colour given as 0x00BBGGRR.
void SetPanelColor(QFrame *panel, int color);
// A label that sizes itself to its text, in Arial bold black of that pixel
// height.
QLabel *Label(QWidget *parent, const QString &name, const QString &caption, int left, int top,
              int pixelHeight, TAnchors anchors = akLeft | akTop);
// Sizes a label to its caption again, as a label that sizes itself does.
void FitLabel(QLabel *label);

// A splitter bar at its designed place, resizing the control aligned before it.
TSplitter *Splitter(QWidget *parent, const QString &name, const QRect &geometry, TAlign align);

QPushButton *Button(QWidget *parent, const QString &name, const QRect &geometry, QAction *action);
QToolButton *SpeedButton(QWidget *parent, const QString &name, const QRect &geometry, QAction *action);
QCheckBox *CheckBox(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry);

// An action of the window's action list; `execute` runs when it is triggered.
template<class Handler>
QAction *Action(QObject *list, const QString &name, const QString &caption, Handler execute);
QAction *NewAction(QObject *list, const QString &name, const QString &caption);

// The action list's update handler, run whenever the program goes idle.
TIdleUpdate *OnIdleUpdate(QObject *list, std::function<void(QAction *action, bool &handled)> handler);

// A timer of 1000 ms, switched off; `tick` runs at every timeout.
QTimer *Timer(QObject *parent, const QString &name, std::function<void(QTimer *sender)> tick);

// A chart that fills its parent, titled, with one fast line series of that
// colour.
TChart *Chart(QWidget *parent, const QString &name, const QString &title, const QColor &seriesColor,
              TAlign align = alClient);

} // namespace uDesign

#include <QAction>

template<class Handler>
QAction *uDesign::Action(QObject *list, const QString &name, const QString &caption, Handler execute)
{
    QAction *action = NewAction(list, name, caption);
    QObject::connect(action, &QAction::triggered, list, [execute](bool) { execute(); });
    return action;
}
