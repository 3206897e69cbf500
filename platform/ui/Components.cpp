/*
 * Works out which window owns each named object. A window is a widget marked through a dynamic
 * property, or a parentless widget other than a QMenu. CollectOwned and FindOwned descend depth
 * first through the children but stop at any nested window, so a named object is reached only from
 * its nearest window. Owner walks the other way, up the parents to the first window. Names are
 * matched with SameName.
 */
#include "Components.h"

#include <QMenu>
#include <QWidget>

namespace {

// Dynamic property name that MarkAsWindow writes and IsWindow reads.
const char *const kWindowMark = "quorvelWindow";

QChar FoldAscii(QChar c)
{
    // Only A to Z fold: 'Q' becomes 'q', while 'Ä' and digits stay as they are.
    return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + (u'a' - u'A')) : c;
}

void CollectOwned(const QObject *parent, QList<QObject *> &result)
{
    for (QObject *child : parent->children()) {
        // Unnamed objects are left out of the result, yet their children are still searched.
        if (!child->objectName().isEmpty())
            result.append(child);
        // An embedded window keeps its own components to itself.
        if (!Components::IsWindow(child))
            CollectOwned(child, result);
    }
}

QObject *FindOwned(const QObject *parent, const QString &name)
{
    for (QObject *child : parent->children()) {
        if (Components::SameName(child->objectName(), name))
            return child;
        if (!Components::IsWindow(child)) {
            if (QObject *found = FindOwned(child, name))
                return found;
        }
    }
    return nullptr;
}

} // namespace

namespace Components {

void MarkAsWindow(QWidget *window)
{
    window->setProperty(kWindowMark, true);
}

bool IsWindow(const QObject *object)
{
    if (!object || !object->isWidgetType())
        return false;
    if (object->property(kWindowMark).toBool())
        return true;
    // Pop-up menus are top-level widgets too, yet their items belong to the
    // window that holds the menu.
    const auto *widget = static_cast<const QWidget *>(object);
    return widget->parentWidget() == nullptr && !qobject_cast<const QMenu *>(widget);
}

QWidget *Owner(const QObject *component)
{
    if (!component)
        return nullptr;
    QObject *top = nullptr;
    // The search begins at the parent, so a window never counts as its own owner.
    for (QObject *ancestor = component->parent(); ancestor; ancestor = ancestor->parent()) {
        if (IsWindow(ancestor))
            return static_cast<QWidget *>(ancestor);
        top = ancestor;
    }
    return top && top->isWidgetType() ? static_cast<QWidget *>(top) : nullptr;
}

bool SameName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldAscii(a.at(i)) != FoldAscii(b.at(i)))
            return false;
    }
    return true;
}

QList<QObject *> OwnedComponents(const QObject *window)
{
    QList<QObject *> result;
    if (window)
        CollectOwned(window, result);
    return result;
}

QObject *FindComponent(const QObject *window, const QString &name)
{
    if (!window || name.isEmpty())
        return nullptr;
    return FindOwned(window, name);
}

} // namespace Components
