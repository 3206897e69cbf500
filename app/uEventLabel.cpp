/*
 * Turns mouse events into signals after the base handling: Click for a left release inside the
 * label's rectangle, MouseEnter and MouseLeave on hover.
 */
#include "uEventLabel.h"

#include <QMouseEvent>

void TEventLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT Click();
}

void TEventLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    Q_EMIT MouseEnter();
}

void TEventLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    Q_EMIT MouseLeave();
}
