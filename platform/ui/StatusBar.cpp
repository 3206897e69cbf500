/*
 * Draws a row of panels laid left to right by their widths, all painted by the bar itself.
 * AddPanel, SetPanelText and SetPanelWidth change FPanels and schedule repaints. paintEvent frames
 * each rect from PanelRect, then draws the panel's text or, for owner-draw panels, calls
 * FOnDrawPanel.
 */
#include "StatusBar.h"

#include "Exception.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

constexpr int kHeight = 19;
constexpr int kTextIndent = 3;

} // namespace

TStatusBar::TStatusBar(QWidget *parent) : QStatusBar(parent)
{
    resize(width(), kHeight);
}

int TStatusBar::AddPanel(int width, TStatusPanelStyle style)
{
    FPanels.append(TPanel{QString(), width, style});
    update();
    // Returns the new panel's index, which is the last one.
    return PanelCount() - 1;
}

QString TStatusBar::PanelText(int panel) const
{
    // An out-of-range index gives an empty text through value()'s default.
    return FPanels.value(panel).text;
}

void TStatusBar::SetPanelText(int panel, const QString &text)
{
    if (panel < 0 || panel >= PanelCount())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(panel));
    // Unchanged text repaints nothing, and changed text repaints only that panel, since no panel's
    // position depends on text.
    if (FPanels[panel].text == text)
        return;
    FPanels[panel].text = text;
    update(PanelRect(panel));
}

int TStatusBar::PanelWidth(int panel) const
{
    return FPanels.value(panel).width;
}

void TStatusBar::SetPanelWidth(int panel, int width)
{
    if (panel < 0 || panel >= PanelCount())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(panel));
    FPanels[panel].width = width;
    // The whole bar is repainted, because every panel to the right moves.
    update();
}

TStatusPanelStyle TStatusBar::PanelStyle(int panel) const
{
    // An out-of-range index reads as psText.
    return FPanels.value(panel, TPanel{QString(), 0, psText}).style;
}

QRect TStatusBar::PanelRect(int panel) const
{
    if (panel < 0 || panel >= PanelCount())
        return QRect();
    // Each panel's left edge is the sum of the earlier widths: with widths 100, 50 and 80, panel 2
    // starts at x 150.
    int left = 0;
    for (int i = 0; i < panel; ++i)
        left += FPanels[i].width;
    return QRect(left, 0, FPanels[panel].width, height());
}

QSize TStatusBar::sizeHint() const
{
    int width = 0;
    for (const TPanel &panel : FPanels)
        width += panel.width;
    return QSize(width, kHeight);
}

void TStatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < PanelCount(); ++i) {
        const QRect rect = PanelRect(i);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = rect;
        frame.frameShape = QFrame::Panel;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, this);
        if (FPanels[i].style == psOwnerDraw) {
            if (FOnDrawPanel) {
                // Saving and restoring the painter keeps the handler's pen, font and clip from
                // reaching later panels.
                painter.save();
                FOnDrawPanel(this, i, rect, painter);
                painter.restore();
            }
        } else {
            painter.drawText(rect.adjusted(kTextIndent, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             FPanels[i].text);
        }
    }
}
