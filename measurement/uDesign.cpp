/*
 * Factory functions that create each window component with its parent, object name and pixel
 * geometry, then hand alignment, anchors and action links over to AlignHelper and ActionLink. Each
 * object is constructed with the given parent or action list, and the callers keep only the
 * returned pointers. Labels are sized from their font and caption, and timers are wired to their
 * tick callback but left stopped.
 */
#include "uDesign.h"

#include "ActionLink.h"
#include "Chart.h"
#include "IdleUpdate.h"
#include "LEDFontNum.h"
#include "Splitter.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace uDesign {

QFrame *Panel(QWidget *parent, const QString &name, const QRect &geometry, TAlign align, TBevel bevel)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    // bvRaised and bvLowered both draw a Panel frame and differ only in the shadow.
    switch (bevel) {
    case bvNone:
        panel->setFrameStyle(QFrame::NoFrame);
        break;
    case bvRaised:
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case bvLowered:
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
    panel->setGeometry(geometry);
    // alNone leaves the panel at its fixed geometry without going through AlignHelper.
    if (align != alNone)
        AlignHelper::SetAlign(panel, align);
    return panel;
}

void SetPanelColor(QFrame *panel, int color)
{
    QPalette palette = panel->palette();
    // The int colour is converted by TLEDFontNum::ToQColor; without autoFillBackground the Window
    // colour would not be painted behind the panel.
    palette.setColor(QPalette::Window, TLEDFontNum::ToQColor(color));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
}

QLabel *Label(QWidget *parent, const QString &name, const QString &caption, int left, int top,
              int pixelHeight, TAnchors anchors)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(pixelHeight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->move(left, top);
    // Sizing comes after the font is set, so sizeHint measures the bold Arial text rather than the
    // default font.
    FitLabel(label);
    // The default left and top anchoring needs no AlignHelper call.
    if (anchors != (akLeft | akTop))
        AlignHelper::SetAnchors(label, anchors);
    return label;
}

void FitLabel(QLabel *label)
{
    label->resize(label->sizeHint());
}

TSplitter *Splitter(QWidget *parent, const QString &name, const QRect &geometry, TAlign align)
{
    auto *splitter = new TSplitter(parent, align);
    splitter->setObjectName(name);
    splitter->setGeometry(geometry);
    // The parent's children are realigned at once, so the new splitter's alignment takes effect
    // straight away.
    AlignHelper::Realign(parent);
    return splitter;
}

QPushButton *Button(QWidget *parent, const QString &name, const QRect &geometry, QAction *action)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    if (action)
        ActionLink::Link(button, action);
    return button;
}

QToolButton *SpeedButton(QWidget *parent, const QString &name, const QRect &geometry, QAction *action)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoRaise(false);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (action) {
        // An action with an icon but no text shows the icon alone; any other action leaves the
        // button text only.
        if (!action->icon().isNull() && action->text().isEmpty())
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        ActionLink::Link(button, action);
    }
    return button;
}

QCheckBox *CheckBox(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

QAction *NewAction(QObject *list, const QString &name, const QString &caption)
{
    auto *action = new QAction(caption, list);
    action->setObjectName(name);
    return action;
}

TIdleUpdate *OnIdleUpdate(QObject *list, std::function<void(QAction *action, bool &handled)> handler)
{
    // The handler is always called with a null action, and the handled flag it sets is discarded.
    return new TIdleUpdate(
            [handler = std::move(handler)] {
                bool handled = false;
                handler(nullptr, handled);
            },
            list);
}

QTimer *Timer(QObject *parent, const QString &name, std::function<void(QTimer *sender)> tick)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(name);
    // The interval is set but start() is not called, so the timer stays off until a caller starts
    // it.
    timer->setInterval(1000);
    // The parent is the connection's context, so the callback is dropped with it; the timer passes
    // itself as the sender.
    QObject::connect(timer, &QTimer::timeout, parent, [timer, tick = std::move(tick)] { tick(timer); });
    return timer;
}

TChart *Chart(QWidget *parent, const QString &name, const QString &title, const QColor &seriesColor,
              TAlign align)
{
    auto *chart = new TChart(parent);
    chart->setObjectName(name);
    chart->SetTitle(title);
    chart->AddSeries(seriesColor);
    // The chart first covers the parent's contents rect, and then the alignment is applied.
    chart->setGeometry(parent->contentsRect());
    AlignHelper::SetAlign(chart, align);
    return chart;
}

} // namespace uDesign
