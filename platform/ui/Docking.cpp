/*
 * Moves windows between docked and floating and centres rectangles on the primary screen.
 */
#include "Docking.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Docking {

void ManualDock(QWidget *window, QWidget *parent)
{
    const QPoint position = window->pos();
    // Reparenting hides the widget, hence the show after restoring the saved position.
    window->setParent(parent, Qt::Widget);
    window->move(position);
    window->show();
}

void ManualFloat(QWidget *window, const QRect &screenRect)
{
    window->setParent(window->parentWidget(), Qt::Window);
    window->setGeometry(screenRect);
}

QRect ScreenCenteredRect(int width, int height)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A 300 by 200 window on an 800 by 600 screen starts at (250, 200); without a screen the
    // rectangle starts at (0, 0).
    const QSize screenSize = screen ? screen->geometry().size() : QSize(width, height);
    const int left = (screenSize.width() - width) / 2;
    const int top = (screenSize.height() - height) / 2;
    return QRect(left, top, width, height);
}

} // namespace Docking
