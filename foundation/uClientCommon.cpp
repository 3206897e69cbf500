#include "uClientCommon.h"

#include <QLinearGradient>
#include <QPainter>

namespace uClientCommon {

void GradientFillRect(QPainter &canvas, const QRect &rect, const QColor &startColor, const QColor &endColor,
                      bool vertical)
{
    if (rect.isEmpty())
        return;
    // The end edge is exclusive, as the rectangle's right and bottom are.
    const QPointF start = rect.topLeft();
    const QPointF end = vertical ? QPointF(rect.left(), rect.top() + rect.height())
                                 : QPointF(rect.left() + rect.width(), rect.top());
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0.0, startColor);
    gradient.setColorAt(1.0, endColor);
    canvas.fillRect(rect, QBrush(gradient));
}

} // namespace uClientCommon
