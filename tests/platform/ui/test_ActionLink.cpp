/*
 * Checks ActionLink, which ties a button or a menu item to a QAction so the client follows the
 * action's text, enabled, visible and checked state and runs the action when used. Link and Unlink
 * make and break the tie, LinkedAction reports it, and a destroyed action leaves its clients
 * unlinked. A client given its own text keeps it while the other properties still follow. Also
 * checks TIdleUpdate, which runs a handler when the event loop goes idle.
 */
#include "ActionLink.h"
#include "IdleUpdate.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(ActionLink, ButtonAndMenuItemFollowTheirAction)
{
    QAction action(QStringLiteral("&Save"));
    action.setStatusTip(QStringLiteral("Save the readings"));
    QPushButton button;
    QMenu menu;
    QAction *item = menu.addAction(QStringLiteral("old"));
    // Linking copies the action's current text at once, replacing the item's old text.
    ActionLink::Link(&button, &action);
    ActionLink::Link(item, &action);
    EXPECT_EQ(button.text(), QStringLiteral("&Save"));
    EXPECT_EQ(item->text(), QStringLiteral("&Save"));
    EXPECT_EQ(ActionLink::LinkedAction(&button), &action);

    action.setText(QStringLiteral("Save &as"));
    action.setEnabled(false);
    action.setVisible(false);
    EXPECT_EQ(button.text(), QStringLiteral("Save &as"));
    EXPECT_EQ(item->text(), QStringLiteral("Save &as"));
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(item->isEnabled());
    // The button has never been shown, so isVisible would be false either way; isHidden tells
    // whether it was hidden.
    EXPECT_TRUE(button.isHidden());
    EXPECT_FALSE(item->isVisible());

    // Checkable is set first because a QAction ignores setChecked while it is not checkable.
    action.setCheckable(true);
    action.setChecked(true);
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(button.isChecked());
}

TEST(ActionLink, TextGivenToAClientOnItsOwnIsKeptWhileTheActionChanges)
{
    // Shown only at the end, so the button's hidden state is checked before the window appears and
    // its visibility after.
    QWidget window; // not shown yet, as while a window is being made
    QAction action(QStringLiteral("&Start"), &window);
    auto *button = new QPushButton(&window);
    QMenu menu;
    QAction *item = menu.addAction(QString());
    ActionLink::Link(button, &action);
    ActionLink::Link(item, &action);
    // Text set on the item itself must survive later text changes on the action, while enabled and
    // visible still follow the action.
    item->setText(QStringLiteral("&Starten")); // a language file named the item itself

    action.setEnabled(false);
    action.setVisible(false);
    EXPECT_EQ(item->text(), QStringLiteral("&Starten"));
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->isHidden());

    action.setText(QStringLiteral("&Go"));
    EXPECT_EQ(item->text(), QStringLiteral("&Starten"));
    EXPECT_EQ(button->text(), QStringLiteral("&Go"));
    action.setVisible(true);
    window.show();
    // isVisible needs shown parents, so the window is shown before checking that the button came
    // back.
    EXPECT_TRUE(button->isVisible());
}

TEST(ActionLink, ToolButtonShowingOnlyItsImageTakesNoMnemonic)
{
    QAction action(QStringLiteral("&Open"));
    QToolButton imageOnly;
    imageOnly.setToolButtonStyle(Qt::ToolButtonIconOnly);
    QToolButton withText;
    withText.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ActionLink::Link(&imageOnly, &action);
    ActionLink::Link(&withText, &action);
    // An image-only tool button takes no Alt shortcut from the ampersand, while one showing text
    // gets Alt+O.
    EXPECT_TRUE(imageOnly.shortcut().isEmpty());
    EXPECT_EQ(withText.shortcut(), QKeySequence(Qt::ALT | Qt::Key_O));

    // The ampersand sits inside parentheses after the text, and the mnemonic letter is still O.
    action.setText(QStringLiteral("打开(&O)")); // a language file names the action
    EXPECT_EQ(imageOnly.text(), QStringLiteral("打开(&O)"));
    EXPECT_TRUE(imageOnly.shortcut().isEmpty());
    EXPECT_EQ(withText.shortcut(), QKeySequence(Qt::ALT | Qt::Key_O));
}

TEST(ActionLink, ClickingALinkedClientExecutesTheActionOnce)
{
    QAction action;
    int executed = 0;
    QObject::connect(&action, &QAction::triggered, [&executed] { ++executed; });
    QPushButton button;
    QMenu menu;
    QAction *item = menu.addAction(QString());
    ActionLink::Link(&button, &action);
    ActionLink::Link(item, &action);
    button.click();
    item->trigger();
    // One run from the click and one from the trigger; a link wired twice would count more.
    EXPECT_EQ(executed, 2);

    ActionLink::Unlink(&button);
    button.click();
    EXPECT_EQ(executed, 2);
    EXPECT_EQ(ActionLink::LinkedAction(&button), nullptr);
}

TEST(ActionLink, ActionGoneLeavesTheClientAlone)
{
    QPushButton button;
    {
        QAction action(QStringLiteral("x"));
        ActionLink::Link(&button, &action);
    }
    // Destroying the action clears the link, so LinkedAction gives nullptr rather than a dangling
    // pointer.
    EXPECT_EQ(ActionLink::LinkedAction(&button), nullptr);
    button.click(); // nothing to execute, nothing to crash
}

TEST(IdleUpdate, RunsWhenTheLoopGoesIdleAndIsNotReentered)
{
    int runs = 0;
    int depth = 0;
    int deepest = 0;
    // The handler runs its own event loop, which also goes idle. deepest stays 1 only if
    // TIdleUpdate does not start the handler again while it is still running.
    TIdleUpdate idle([&] {
        ++runs;
        ++depth;
        deepest = std::max(deepest, depth);
        // A handler that lets events run (as a message box does) must not be
        // entered again from that inner loop.
        QEventLoop inner;
        QTimer::singleShot(0, &inner, &QEventLoop::quit);
        inner.exec();
        --depth;
    });
    QEventLoop loop;
    // The outer loop runs for 20 ms, long enough for at least one idle run.
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GE(runs, 1);
    EXPECT_EQ(deepest, 1);
}

} // namespace
