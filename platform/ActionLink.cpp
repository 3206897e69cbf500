/*
 * Ties a button or a menu QAction to a QAction. The client copies the action's text, tips, icon,
 * enabled, visible and check state now and on every change, and clicking or triggering the client
 * triggers the action. The tie is a hidden child object of the client, found by scanning its
 * children. Deleting that object ends both connections, because they use it as their context, and
 * destroying the client deletes it. Attach unlinks first, so a client has at most one link.
 */
#include "ActionLink.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>

namespace {

// Lives as a child of the client, so it goes with it.
class TActionLinkObject : public QObject
{
public:
    TActionLinkObject(QObject *client, QAction *action) : QObject(client), FAction(action) {}

    QAction *Action() const { return FAction; }

    static TActionLinkObject *Of(const QObject *client)
    {
        for (QObject *child : client->children()) {
            if (auto *link = dynamic_cast<TActionLinkObject *>(child))
                return link;
        }
        return nullptr;
    }

private:
    // QPointer turns null when the action is destroyed, so Execute then does nothing and
    // LinkedAction gives null.
    QPointer<QAction> FAction;
};

void Follow(QAbstractButton *button, const QAction *action)
{
    button->setText(action->text());
    button->setToolTip(action->toolTip());
    button->setStatusTip(action->statusTip());
    button->setIcon(action->icon());
    button->setEnabled(action->isEnabled());
    button->setVisible(action->isVisible());
    // Checkable is set before checked, because setChecked has no effect on a button that is not
    // checkable.
    button->setCheckable(action->isCheckable());
    button->setChecked(action->isChecked());
}

void Follow(QAction *item, const QAction *action)
{
    item->setText(action->text());
    item->setToolTip(action->toolTip());
    item->setStatusTip(action->statusTip());
    item->setIcon(action->icon());
    item->setShortcuts(action->shortcuts());
    item->setEnabled(action->isEnabled());
    item->setVisible(action->isVisible());
    item->setCheckable(action->isCheckable());
    item->setChecked(action->isChecked());
}

template <class Client>
TActionLinkObject *Attach(Client *client, QAction *action)
{
    // The old link is removed before the null test, so linking to a null action only unlinks.
    ActionLink::Unlink(client);
    if (!action)
        return nullptr;
    auto *link = new TActionLinkObject(client, action);
    Follow(client, action);
    QObject::connect(action, &QAction::changed, link, [client, action] { Follow(client, action); });
    return link;
}

void Execute(TActionLinkObject *link)
{
    if (QAction *action = link->Action())
        action->trigger();
}

} // namespace

namespace ActionLink {

void Link(QAbstractButton *button, QAction *action)
{
    if (TActionLinkObject *link = Attach(button, action))
        QObject::connect(button, &QAbstractButton::clicked, link, [link] { Execute(link); });
}

void Link(QAction *menuItem, QAction *action)
{
    if (TActionLinkObject *link = Attach(menuItem, action))
        QObject::connect(menuItem, &QAction::triggered, link, [link] { Execute(link); });
}

void Unlink(QObject *client)
{
    delete TActionLinkObject::Of(client);
}

QAction *LinkedAction(const QObject *client)
{
    // A null client has no link and gives null.
    const TActionLinkObject *link = client ? TActionLinkObject::Of(client) : nullptr;
    return link ? link->Action() : nullptr;
}

} // namespace ActionLink
