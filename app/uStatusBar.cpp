/*
 * Draws a fixed-height row of panels laid out left to right by PanelRect, which both painting and
 * the per-panel repaints use. The bar draws a panel's text itself unless the panel is owner-drawn
 * and a handler is set. The handler then draws through Canvas(), which points at the paint's
 * painter only while the handler runs.
 */
#include "uStatusBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {
constexpr int kHeight = 19;
constexpr int kPanelGap = 2;
} // namespace

TStatusBar::TStatusBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
}

int TStatusBar::AddPanel(int width, bool ownerDraw)
{
    TStatusPanel panel;
    panel.Width = width;
    panel.OwnerDraw = ownerDraw;
    FPanels.append(panel);
    update();
    return PanelCount() - 1;
}

void TStatusBar::SetPanelText(int index, const QString &text)
{
    if (index < 0 || index >= PanelCount() || FPanels[index].Text == text)
        return;
    FPanels[index].Text = text;
    update(PanelRect(index));
}

void TStatusBar::SetPanelWidth(int index, int width)
{
    if (index < 0 || index >= PanelCount())
        return;
    FPanels[index].Width = width;
    // A width change moves every later panel, so the whole bar is repainted.
    update();
}

QRect TStatusBar::PanelRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += FPanels.at(i).Width + kPanelGap;
    // Each earlier panel adds its width plus the 2-pixel gap, and the last panel takes the rest,
    // never less than 0. With widths 100 and 50 in a 400-pixel bar, the third panel starts at 154
    // and is 246 wide.
    const int width = (index == PanelCount() - 1) ? qMax(0, this->width() - left) : FPanels.at(index).Width;
    return QRect(left, 2, width, height() - 2);
}

void TStatusBar::SetTag(int value)
{
    if (FTag == value)
        return;
    FTag = value;
    update();
}

QSize TStatusBar::sizeHint() const
{
    return QSize(400, kHeight);
}

void TStatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    for (int index = 0; index < PanelCount(); ++index) {
        const QRect panelRect = PanelRect(index);
        if (panelRect.width() <= 0)
            continue;
        // Mid above and left, and Light below and right, make the frame look sunken.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(panelRect.topLeft(), panelRect.topRight());
        painter.drawLine(panelRect.topLeft(), panelRect.bottomLeft());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(panelRect.bottomLeft(), panelRect.bottomRight());
        painter.drawLine(panelRect.topRight(), panelRect.bottomRight());
        const QRect inner = panelRect.adjusted(1, 1, -1, -1);
        // The save and restore keep an owner-draw handler's pen, font or clip from reaching the
        // next panel.
        painter.save();
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        if (FPanels.at(index).OwnerDraw && FOnDrawPanel) {
            FCanvas = &painter;
            FOnDrawPanel(this, index, inner);
            FCanvas = nullptr;
        } else {
            painter.setClipRect(inner);
            painter.drawText(inner.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             FPanels.at(index).Text);
        }
        painter.restore();
    }
}
