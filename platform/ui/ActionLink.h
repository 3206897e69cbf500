#pragma once

class QAbstractButton;
class QAction;
class QObject;

// Menu items and buttons linked to an action follow it: they show its
// caption, hint, icon, shortcut (menu items), enabled, visible and checked
// state whenever it changes, and clicking them executes the action. A tool
// button that shows only its image takes no mnemonic from the caption.
namespace ActionLink {

void Link(QAbstractButton *button, QAction *action);
// A menu item is a QAction in a menu, linked to the action it stands for.
void Link(QAction *menuItem, QAction *action);
void Unlink(QObject *client);

// The action a menu item or button is linked to; nullptr when none.
QAction *LinkedAction(const QObject *client);

} // namespace ActionLink
