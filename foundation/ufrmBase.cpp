/*
 * Implements the base window: its designed look, docking into and floating out of a parent,
 * running named actions and buttons, and a modal showing driven by its own event loop. Events,
 * close queries and modal showings each run inside a FormFactory::THandlingScope, and the header's
 * rule that a free waits until they return rests on these scopes. ShowModal owns the loop and the
 * FModal* flags. SetModalResult, closeEvent and hideEvent end the loop through EndModal, which
 * records whether the window closed or was only woken by a result. closeEvent turns the
 * TCloseAction chosen by the handler chain into ignoring, minimising, freeing or hiding the
 * window.
 */
#include "ufrmBase.h"

#include "ActionLink.h"
#include "Button.h"
#include "Components.h"
#include "Docking.h"
#include "Exception.h"
#include "PropertyTables.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>

namespace {
constexpr int kGb2312Charset = 134;
}

TfrmBase::TfrmBase(QWidget *owner) : QWidget(owner, Qt::Window)
{
    Components::MarkAsWindow(this);
    setWindowTitle(QStringLiteral("frmBase"));
    // These are the designed place and size. poScreenCenter is the default, so setVisible moves a
    // top-level window to the screen centre on its first showing; this place only stays for
    // poDesigned.
    move(227, 116);
    resize(686, 445);
    // The background follows the application's button colour.
    SetColor(QApplication::palette().color(QPalette::Button));
    QFont designed(QStringLiteral("宋体"));
    designed.setPixelSize(11);
    setFont(designed);
    PropertyTables::SetFontCharset(this, kGb2312Charset);
}

TfrmBase::~TfrmBase()
{
    // Owned windows run their destruction handlers while this window is
    // still a widget; a destructor cannot pass their errors on.
    try {
        FormFactory::FreeOwnedForms(this);
    } catch (const std::exception &error) {
        qWarning("Error while freeing the windows of %s: %s", metaObject()->className(), error.what());
    }
}

// The window goes to FormFactory rather than being deleted here, so its destruction handlers run
// once and deletion can wait for open handling scopes.
void TfrmBase::Free()
{
    FormFactory::FreeForm(this);
}

QColor TfrmBase::Color() const
{
    return palette().color(QPalette::Window);
}

void TfrmBase::SetColor(const QColor &value)
{
    QPalette changed = palette();
    changed.setColor(QPalette::Window, value);
    setPalette(changed);
    // Auto-fill is needed because a child widget does not paint its palette's Window role
    // otherwise, and a docked window would show its parent through.
    setAutoFillBackground(true);
}

void TfrmBase::BeforeDock() {}

void TfrmBase::AfterDock()
{
    // This only acts when the window is docked (it has a parent and is not its own window). It
    // takes the colour of the parent's background role so the docked window blends in; a floating
    // window keeps its own colour.
    if (QWidget *parent = parentWidget(); parent && !isWindow())
        SetColor(parent->palette().color(parent->backgroundRole()));
}

bool TfrmBase::ManualDockForm(QWidget *parent)
{
    // A null parent gives false without running either hook.
    if (!parent)
        return false;
    BeforeDock();
    Docking::ManualDock(this, parent);
    // Client alignment makes the window fill its new parent. AfterDock comes last because it reads
    // the parent that the dock has just set.
    SetAlign(alClient);
    AfterDock();
    return true;
}

void TfrmBase::ManualFloatForm()
{
    // Visibility is read before hiding, so the window is shown again only if it was shown before,
    // even when floating throws.
    const bool wasVisible = !isHidden();
    try {
        hide();
        SetAlign(alNone);
        Docking::ManualFloat(this, Docking::ScreenCenteredRect(width(), height()));
    } catch (...) {
        // Floating is best effort; the window must not vanish because of it.
    }
    if (wasVisible)
        show();
}

bool TfrmBase::CallObjectMethod(const QString &objectName)
{
    QObject *component = Components::FindComponent(this, objectName);
    if (!component)
        return false;
    // A menu is run through its menu action, so menus share the action path.
    if (auto *menu = qobject_cast<QMenu *>(component))
        component = menu->menuAction();
    if (auto *action = qobject_cast<QAction *>(component)) {
        // A linked action is triggered in place of the control so that its own handler runs. A
        // component found but of any other type gives false.
        if (QAction *linked = ActionLink::LinkedAction(action))
            linked->trigger();
        else
            action->trigger();
        return true;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(component)) {
        if (QAction *linked = ActionLink::LinkedAction(button))
            linked->trigger();
        else
            button->click();
        return true;
    }
    return false;
}

bool TfrmBase::CloseQuery()
{
    // The scope keeps the window from being deleted while FormCloseQuery runs. canClose starts
    // true, so the window may close when no handler refuses.
    const FormFactory::THandlingScope asking(this);
    bool canClose = true;
    FormCloseQuery(this, canClose);
    return canClose;
}

bool TfrmBase::IsDock() const
{
    return parentWidget() != nullptr && !isWindow();
}

int TfrmBase::ShowModal()
{
    // This refuses a nested modal showing and a top-level window that is already visible. A docked
    // window that is visible is not refused here.
    if (IsShowModal() || (isVisible() && isWindow()))
        throw Exception(QStringLiteral("Cannot make a visible window modal"));
    // Freed only once the modal showing has returned.
    FormFactory::THandlingScope handling(this);
    // The loop lives on this stack frame. FModalLoop points to it only until Restore clears it, so
    // IsShowModal is true exactly during the showing.
    QEventLoop loop;
    FModalLoop = &loop;
    FModalResult = mrNone;
    FModalClosed = false;
    setWindowModality(Qt::ApplicationModal);
    // Restore runs on every exit, also when an exception leaves the loop. It clears the loop
    // pointer before hiding, so hideEvent does not try to quit a loop that is gone.
    struct Restore
    {
        TfrmBase *form;
        ~Restore()
        {
            form->FModalLoop = nullptr;
            form->hide();
            form->setWindowModality(Qt::NonModal);
        }
    } restore{this};
    show();
    // Each pass waits for the loop to be quit. Say a button sets mrOk: SetModalResult wakes the
    // loop without closing, close() runs here once the handler has returned, closeEvent accepts
    // and sets FModalClosed, and the while test ends the showing with mrOk. The test checks
    // FModalClosed because that quit came before exec.
    while (!FModalClosed && !isHidden()) {
        FModalWoken = false;
        loop.exec(QEventLoop::DialogExec);
        if (FModalClosed)
            break;
        if (!FModalWoken) {
            // The program is quitting and ends every loop.
            if (FModalResult == mrNone)
                FModalResult = mrCancel;
            break;
        }
        if (FModalResult != mrNone)
            close();
    }
    return FModalResult;
}

// Setting mrNone, or setting a result outside a modal showing, only stores the value.
void TfrmBase::SetModalResult(int value)
{
    FModalResult = value;
    if (value != mrNone && FModalLoop)
        EndModal(false);
}

void TfrmBase::EndModal(bool closed)
{
    // closed is or-ed in, so a later wake cannot clear a close that was already recorded.
    // FModalWoken tells ShowModal that this window quit the loop, not the application.
    FModalClosed = FModalClosed || closed;
    FModalWoken = true;
    FModalLoop->quit();
}

void TfrmBase::setVisible(bool visible)
{
    // A top-level window is centred when it is first shown.
    if (visible && !FPlaced && isWindow()) {
        // Any first showing as a window sets FPlaced, also under poDesigned, so a later move is
        // kept when the window is shown again.
        FPlaced = true;
        if (FPosition == poScreenCenter)
            move(Docking::ScreenCenteredRect(width(), height()).topLeft());
    }
    QWidget::setVisible(visible);
}

void TfrmBase::FormCreate(QObject *)
{
    // AutoFree starts false, and derived FormCreate handlers run after this one, so they can turn
    // it on.
    FAutoFree = false;
}

void TfrmBase::FormCloseQuery(QObject *, bool &) {}

void TfrmBase::FormClose(QObject *, TCloseAction &action)
{
    // With AutoFree the default caHide becomes caFree; a handler later in the chain can still
    // change it.
    if (FAutoFree)
        action = caFree;
}

void TfrmBase::FormShow(QObject *) {}

void TfrmBase::FormDestroy(QObject *) {}

bool TfrmBase::event(QEvent *event)
{
    // A deferred delete ends the window inside this very call.
    if (event->type() == QEvent::DeferredDelete)
        return QWidget::event(event);
    // Every other event runs in a handling scope, so a Free called from inside a handler waits
    // until the event has been dispatched.
    FormFactory::THandlingScope handling(this);
    return QWidget::event(event);
}

void TfrmBase::closeEvent(QCloseEvent *event)
{
    const bool canClose = CloseQuery();
    // A refused query gives caNone without running FormClose; otherwise FormClose starts from
    // caHide.
    TCloseAction action = caHide;
    if (canClose)
        FormClose(this, action);
    else
        action = caNone;
    if (action == caMinimize && FModalLoop)
        action = caHide; // a modal window ends its showing instead
    switch (action) {
    case caNone:
        event->ignore();
        // A refused close inside a modal showing clears the result, so ShowModal keeps waiting
        // instead of calling close again.
        if (FModalLoop)
            FModalResult = mrNone;
        return;
    case caMinimize:
        event->ignore();
        showMinimized();
        return;
    case caFree:
        // Freed once the close handling has returned, never inside it.
        Free();
        break;
    case caHide:
        break;
    }
    // Hiding and freeing both end a modal showing, with mrCancel when no result was set.
    if (FModalLoop) {
        if (FModalResult == mrNone)
            FModalResult = mrCancel;
        EndModal(true);
    }
    event->accept();
}

void TfrmBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimised, so FormShow
    // runs only for shows the program asks for.
    if (!event->spontaneous())
        FormShow(this);
}

void TfrmBase::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimised, or unmapped by the window system, the window is still shown;
    // hidden by the program, its modal showing cannot go on.
    if (FModalLoop && isHidden() && !FModalClosed) {
        if (FModalResult == mrNone)
            FModalResult = mrCancel;
        EndModal(true);
    }
}

void TfrmBase::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is masked so that keypad Enter counts as unmodified. Any other modifier, or
    // a missing Default or Cancel button, passes the key on to QWidget.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    TButton *button = nullptr;
    if (modifiers == Qt::NoModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            button = TButton::DefaultButton(this);
        else if (event->key() == Qt::Key_Escape)
            button = TButton::CancelButton(this);
    }
    if (!button)
        return QWidget::keyPressEvent(event);
    event->accept();
    button->click();
}

void TfrmBase::RunCreateHandlers()
{
    // The virtual call starts the creation chain at the most derived FormCreate.
    FormCreate(this);
}

void TfrmBase::RunDestroyHandlers()
{
    FormDestroy(this);
}

void TfrmBase::DockAfterCreate(QWidget *dockParent)
{
    // poDesigned stops the first-show centring, and the origin puts the window at the parent's
    // top-left before client alignment fills it.
    FPosition = poDesigned;
    move(0, 0);
    ManualDockForm(dockParent);
}
