#pragma once

#include <QRect>

class QWidget;

// Docking a window into a parent control and floating it out again.
namespace Docking {

// Makes the window a child control of the parent at its current position
// and shows it there; the caller aligns it (usually to the client area).
void ManualDock(QWidget *window, QWidget *parent);

// Makes the window a top-level window again, still freed with its former
// parent, with the given screen rectangle as its client area. The window is
// left hidden.
void ManualFloat(QWidget *window, const QRect &screenRect);

// A rectangle of the given size centred on the primary screen; the divisions
// round toward zero, so a window larger than the screen starts left of or
// above it.
QRect ScreenCenteredRect(int width, int height);

} // namespace Docking
