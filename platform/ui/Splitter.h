#pragma once

#include "AlignHelper.h"

#include <QPointer>
#include <QWidget>

// A bar the user drags to resize the control aligned just before it: a
// splitter aligned alLeft right after a left-aligned panel changes that
// panel's width, and a client-aligned control beside them takes what is
// left. The control keeps at least MinSize and its own minimum size, and the
// controls on the other side (what the client area keeps) at least MinSize.
class TSplitter : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int MinSize READ MinSize WRITE SetMinSize)

public:
    // Aligned at once; 3 pixels thick until resized.
    explicit TSplitter(QWidget *parent, TAlign align = alLeft);

    TAlign Align() const { return AlignHelper::Align(this); }
    void SetAlign(TAlign value);
    int MinSize() const { return FMinSize; }
    void SetMinSize(int value) { FMinSize = value; }

    // The control the splitter resizes: the visible sibling that touches
    // its edge on the side it is aligned to; nullptr when there is none.
    QWidget *ResizedControl() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool Horizontal() const;
    int SizeOf(const QWidget *control) const;
    int Offset(const QPointF &globalPos) const;

    int FMinSize = 30;
    QPointer<QWidget> FControl; // while dragging
    int FDownOffset = 0;
    int FStartSize = 0;
    int FLowest = 0;
    int FHighest = 0;
};
