/*
 * Dragging with the left button resizes the sibling control the splitter touches. A press finds
 * that control, records the mouse offset and the control's size, and works out the allowed range.
 * Each move sets the size to the start size plus the mouse travel, clamped to that range, and a
 * release forgets the control. Offset and ResizedControl both switch on the alignment, so a right-
 * or bottom-aligned splitter probes the other side and reverses the direction of the drag.
 */
#include "Splitter.h"

#include <QMouseEvent>
#include <algorithm>

TSplitter::TSplitter(QWidget *parent, TAlign align) : QWidget(parent)
{
    resize(3, 3);
    SetAlign(align);
}

void TSplitter::SetAlign(TAlign value)
{
    AlignHelper::SetAlign(this, value);
    setCursor(Horizontal() ? Qt::SplitHCursor : Qt::SplitVCursor);
}

bool TSplitter::Horizontal() const
{
    // Every alignment but top and bottom, client included, counts as horizontal, so the splitter
    // sizes widths.
    return Align() != alTop && Align() != alBottom;
}

int TSplitter::SizeOf(const QWidget *control) const
{
    return Horizontal() ? control->width() : control->height();
}

// How far the mouse is along the splitter's axis, counted toward the
// resized control's far side.
int TSplitter::Offset(const QPointF &globalPos) const
{
    const QPoint pos = globalPos.toPoint();
    switch (Align()) {
    case alRight:
        // Negated for right and bottom, so dragging toward the control's far side, leftward for a
        // right-aligned splitter, grows the control.
        return -pos.x();
    case alTop:
        return pos.y();
    case alBottom:
        return -pos.y();
    default:
        return pos.x();
    }
}

QWidget *TSplitter::ResizedControl() const
{
    QWidget *parent = parentWidget();
    if (!parent)
        return nullptr;
    // The probe lies one pixel outside the aligned edge. A left-aligned splitter at x 100 probes x
    // 99, and a right-aligned one at x 100, 3 wide, probes x 103.
    QPoint probe;
    switch (Align()) {
    case alRight:
        probe = QPoint(x() + width(), y());
        break;
    case alTop:
        probe = QPoint(x(), y() - 1);
        break;
    case alBottom:
        probe = QPoint(x(), y() + height());
        break;
    default:
        probe = QPoint(x() - 1, y());
        break;
    }
    for (QWidget *sibling : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (sibling != this && !sibling->isWindow() && !sibling->isHidden() &&
            sibling->geometry().contains(probe))
            return sibling;
    }
    return nullptr;
}

void TSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    FControl = ResizedControl();
    // With no control found, FControl stays null and later moves go to QWidget.
    if (!FControl)
        return;
    FDownOffset = Offset(event->globalPosition());
    FStartSize = SizeOf(FControl);
    // What the client area has left: the parent less every control aligned
    // across the same axis, this splitter included.
    const QRect area = parentWidget()->contentsRect();
    // For example, a parent 600 wide with a left panel of 200, this splitter of 3 and a right
    // panel of 100 leaves rest at 297.
    int rest = Horizontal() ? area.width() : area.height();
    for (QWidget *sibling : parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const TAlign align = AlignHelper::Align(sibling);
        const bool across =
                Horizontal() ? (align == alLeft || align == alRight) : (align == alTop || align == alBottom);
        if (across && !sibling->isHidden() && !sibling->isWindow())
            rest -= SizeOf(sibling);
    }
    const int ownMinimum = Horizontal() ? FControl->minimumWidth() : FControl->minimumHeight();
    const int ownMaximum = Horizontal() ? FControl->maximumWidth() : FControl->maximumHeight();
    FLowest = std::max(FMinSize, ownMinimum);
    // The control may grow only by rest less MinSize, and never below its start through this
    // bound. With rest 297, MinSize 30 and a start of 200, the highest size is 467, capped further
    // by the control's own maximum.
    FHighest = std::min(ownMaximum, FStartSize + std::max(0, rest - FMinSize));
    event->accept();
}

void TSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!FControl || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    int size = FStartSize + Offset(event->globalPosition()) - FDownOffset;
    // When FHighest is below FLowest, the lowest size wins.
    size = std::max(FLowest, std::min(size, std::max(FLowest, FHighest)));
    if (size == SizeOf(FControl))
        return;
    // The resized control's neighbours follow it (see AlignHelper).
    if (Horizontal())
        FControl->resize(size, FControl->height());
    else
        FControl->resize(FControl->width(), size);
    event->accept();
}

void TSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FControl.clear();
    QWidget::mouseReleaseEvent(event);
}
