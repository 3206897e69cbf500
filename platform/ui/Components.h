#pragma once

#include <QList>
#include <QString>

class QObject;
class QWidget;

// Components of a window are the QObjects below it whose objectName is their
// component name. A component belongs to its nearest enclosing window: a
// window embedded in another (such as a docked data view) is itself a
// component of the outer window, but its own components stay its own.
namespace Components {

// Marks a widget as a window of the program, so that it owns the named
// objects below it. Top-level widgets need no mark.
void MarkAsWindow(QWidget *window);
bool IsWindow(const QObject *object);

// The nearest enclosing window of a component; the top-most ancestor when no
// ancestor is a window; nullptr for an object without parent.
QWidget *Owner(const QObject *component);

// Names compared with the ASCII letters folded, as the platform compares
// component names; other characters must match exactly.
bool SameName(const QString &a, const QString &b);

// The named objects owned by the window, depth first in child order.
QList<QObject *> OwnedComponents(const QObject *window);

// The first owned component called `name`, ignoring the case of ASCII
// letters; nullptr when there is none or the name is empty.
QObject *FindComponent(const QObject *window, const QString &name);

} // namespace Components
