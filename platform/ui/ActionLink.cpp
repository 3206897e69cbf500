#include "ActionLink.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>
#include <QToolButton>

namespace {

// What a linked client takes over from its action.
struct TLinkedState
{
    QString text;
    QString toolTip;
    QString statusTip;
    qint64 icon = 0;
    QList<QKeySequence> shortcuts;
    bool enabled = true;
    bool visible = true;
    bool checkable = false;
    bool checked = false;
};

TLinkedState StateOf(const QAction *action)
{
    return {action->text(),      action->toolTip(),   action->statusTip(), action->icon().cacheKey(),
            action->shortcuts(), action->isEnabled(), action->isVisible(), action->isCheckable(),
            action->isChecked()};
}

TLinkedState StateOf(const QAbstractButton *button)
{
    // The button's own enabled and visible states, not those it inherits
    // from its parent or has before its window is first shown.
    return {button->text(),
            button->toolTip(),
            button->statusTip(),
            button->icon().cacheKey(),
            {},
            !button->testAttribute(Qt::WA_ForceDisabled),
            !(button->isHidden() && button->testAttribute(Qt::WA_WState_ExplicitShowHide)),
            button->isCheckable(),
            button->isChecked()};
}

// A property follows a change of the action only while the client still
// shows the action's former value: a text the client was given on its own
// (by a language file, say) is kept.
template<class T> bool Follows(const T &now, const T &before, const T &client)
{
    return now != before && client == before;
}

template<class Client> void FollowCommon(Client *client, const TLinkedState &now, const TLinkedState &before)
{
    const TLinkedState own = StateOf(client);
    if (Follows(now.text, before.text, own.text))
        client->setText(now.text);
    if (Follows(now.toolTip, before.toolTip, own.toolTip))
        client->setToolTip(now.toolTip);
    if (Follows(now.statusTip, before.statusTip, own.statusTip))
        client->setStatusTip(now.statusTip);
    if (Follows(now.enabled, before.enabled, own.enabled))
        client->setEnabled(now.enabled);
    if (Follows(now.visible, before.visible, own.visible))
        client->setVisible(now.visible);
    if (Follows(now.checkable, before.checkable, own.checkable))
        client->setCheckable(now.checkable);
    if (Follows(now.checked, before.checked, own.checked))
        client->setChecked(now.checked);
}

bool ShowsImageOnly(const QAbstractButton *button)
{
    const auto *toolButton = qobject_cast<const QToolButton *>(button);
    return toolButton && toolButton->toolButtonStyle() == Qt::ToolButtonIconOnly;
}

void Follow(QAbstractButton *button, const QAction *action, const TLinkedState &now,
            const TLinkedState &before)
{
    if (Follows(now.icon, before.icon, button->icon().cacheKey()))
        button->setIcon(action->icon());
    FollowCommon(button, now, before);
    // A button takes Alt and the underlined letter of its text; one that shows
    // no text would take it unseen, away from the menu bar ("&Open" against
    // "&Option").
    if (ShowsImageOnly(button))
        button->setShortcut(QKeySequence());
}

void Follow(QAction *item, const QAction *action, const TLinkedState &now, const TLinkedState &before)
{
    if (Follows(now.icon, before.icon, item->icon().cacheKey()))
        item->setIcon(action->icon());
    if (Follows(now.shortcuts, before.shortcuts, item->shortcuts()))
        item->setShortcuts(now.shortcuts);
    FollowCommon(item, now, before);
}

// Lives as a child of the client, so it goes with it.
class TActionLinkObject : public QObject
{
public:
    TActionLinkObject(QObject *client, QAction *action) : QObject(client), FAction(action) { }

    QAction *Action() const { return FAction; }

    // The client takes every property of the action when it is linked, and
    // later each change that it has not overridden.
    template<class Client> void Start(Client *client)
    {
        FSeen = StateOf(FAction.data());
        Follow(client, FAction.data(), FSeen, StateOf(client));
        connect(FAction.data(), &QAction::changed, this, [this, client] {
            const TLinkedState now = StateOf(FAction.data());
            Follow(client, FAction.data(), now, FSeen);
            FSeen = now;
        });
    }

    static TActionLinkObject *Of(const QObject *client)
    {
        for (QObject *child : client->children()) {
            if (auto *link = dynamic_cast<TActionLinkObject *>(child))
                return link;
        }
        return nullptr;
    }

private:
    QPointer<QAction> FAction;
    TLinkedState FSeen; // the action as the client last followed it
};

template<class Client> TActionLinkObject *Attach(Client *client, QAction *action)
{
    ActionLink::Unlink(client);
    if (!action)
        return nullptr;
    auto *link = new TActionLinkObject(client, action);
    link->Start(client);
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
    const TActionLinkObject *link = client ? TActionLinkObject::Of(client) : nullptr;
    return link ? link->Action() : nullptr;
}

} // namespace ActionLink
