#include "ufrmBase.h"

#include "ActionLink.h"
#include "Components.h"
#include "Docking.h"
#include "Exception.h"
#include "PropertyTables.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenu>
#include <QPalette>

namespace {
constexpr int kGb2312Charset = 134;
}

TfrmBase::TfrmBase(QWidget *owner) : QWidget(owner, Qt::Window)
{
    Components::MarkAsWindow(this);
    setWindowTitle(QStringLiteral("frmBase"));
    move(227, 116);
    resize(686, 445);
    SetColor(QApplication::palette().color(QPalette::Button));
    QFont designed(QStringLiteral("宋体"));
    designed.setPixelSize(11);
    setFont(designed);
    PropertyTables::SetFontCharset(this, kGb2312Charset);
}

TfrmBase::~TfrmBase()
{
    // Owned windows still see their destruction handlers run on whole
    // objects; a destructor cannot pass their errors on.
    try {
        FormFactory::FreeOwnedForms(this);
    } catch (const std::exception &error) {
        qWarning("Error while freeing the windows of %s: %s", metaObject()->className(), error.what());
    }
}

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
    setAutoFillBackground(true);
}

void TfrmBase::BeforeDock() {}

void TfrmBase::AfterDock()
{
    if (QWidget *parent = parentWidget(); parent && !isWindow())
        SetColor(parent->palette().color(parent->backgroundRole()));
}

bool TfrmBase::ManualDockForm(QWidget *parent)
{
    if (!parent)
        return false;
    BeforeDock();
    Docking::ManualDock(this, parent);
    SetAlign(alClient);
    AfterDock();
    return true;
}

void TfrmBase::ManualFloatForm()
{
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
    if (auto *menu = qobject_cast<QMenu *>(component))
        component = menu->menuAction();
    if (auto *action = qobject_cast<QAction *>(component)) {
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

bool TfrmBase::IsDock() const
{
    return parentWidget() != nullptr && !isWindow();
}

int TfrmBase::ShowModal()
{
    if (IsShowModal() || (isVisible() && isWindow()))
        throw Exception(QStringLiteral("Cannot make a visible window modal"));
    QEventLoop loop;
    FModalLoop = &loop;
    FModalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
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
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    return FModalResult;
}

void TfrmBase::SetModalResult(int value)
{
    FModalResult = value;
    if (value != mrNone && FModalLoop)
        close();
}

void TfrmBase::setVisible(bool visible)
{
    // A top-level window is centred when it is first shown.
    if (visible && !FPlaced && isWindow()) {
        FPlaced = true;
        if (FPosition == poScreenCenter)
            move(Docking::ScreenCenteredRect(width(), height()).topLeft());
    }
    QWidget::setVisible(visible);
}

void TfrmBase::FormCreate(QObject *)
{
    FAutoFree = false;
}

void TfrmBase::FormClose(QObject *, TCloseAction &action)
{
    if (FAutoFree)
        action = caFree;
}

void TfrmBase::FormDestroy(QObject *) {}

void TfrmBase::closeEvent(QCloseEvent *event)
{
    TCloseAction action = caHide;
    FormClose(this, action);
    switch (action) {
    case caNone:
        event->ignore();
        if (FModalLoop)
            FModalResult = mrNone;
        return;
    case caMinimize:
        event->ignore();
        showMinimized();
        return;
    case caFree:
        // Freed once the close handling has returned, never inside it.
        QMetaObject::invokeMethod(
            this, [this] { Free(); }, Qt::QueuedConnection);
        break;
    case caHide:
        break;
    }
    if (FModalLoop && FModalResult == mrNone)
        FModalResult = mrCancel;
    event->accept();
}

void TfrmBase::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (FModalLoop)
        FModalLoop->quit();
}

void TfrmBase::RunCreateHandlers()
{
    FormCreate(this);
}

void TfrmBase::RunDestroyHandlers()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    FormDestroy(this);
}

void TfrmBase::DockAfterCreate(QWidget *dockParent)
{
    FPosition = poDesigned;
    move(0, 0);
    ManualDockForm(dockParent);
}
