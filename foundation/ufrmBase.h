#pragma once

#include "AlignHelper.h"
#include "FormFactory.h"
#include "ModalResult.h"

#include <QColor>
#include <QWidget>

class QEventLoop;

// What closing a window does with it.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// Where a top-level window opens: where it was put, or centred on the screen
// when it is first shown.
enum TPosition { poDesigned, poScreenCenter };

// The base of every window of the program. A window is made by Create<T>
// (or through a class reference), which runs its creation handlers on the
// whole object and only then docks it into a parent when one is given. Its
// destruction handlers run once, on the whole object, however it goes: by
// Free(), with its owner or parent, or with its module descriptor. A window
// is never deleted while it is inside its own handlers (an event, its close
// handling, ShowModal): a free asked for meanwhile waits until they have
// returned. Window classes declare Q_OBJECT (their class name names their
// section of the language files) and are not final.
class TfrmBase : public QWidget, public IFormHandlers, public IModalForm
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TfrmBase(QWidget *owner = nullptr);
    ~TfrmBase() override;

    // A reference to a window class: makes that class's window.
    using TFormClass = TfrmBase *(*)(QWidget *owner, QWidget *dockParent);

    template<class T> static T *Create(QWidget *owner, QWidget *dockParent = nullptr)
    {
        return FormFactory::CreateForm<T>(owner, dockParent);
    }

    template<class T> static TfrmBase *CreateInstance(QWidget *owner, QWidget *dockParent)
    {
        return Create<T>(owner, dockParent);
    }

    // Runs the destruction handlers and deletes the window, once it is out
    // of its own handlers.
    void Free();

    bool AutoFree() const { return FAutoFree; }
    void SetAutoFree(bool value) { FAutoFree = value; }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &value) { setWindowTitle(value); }
    QColor Color() const;
    void SetColor(const QColor &value);
    TAlign Align() const { return AlignHelper::Align(this); }
    void SetAlign(TAlign value) { AlignHelper::SetAlign(this, value); }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }

    virtual void BeforeDock();
    virtual void AfterDock();
    virtual bool ManualDockForm(QWidget *parent);
    virtual void ManualFloatForm();
    // Runs the owned action, button or menu item of that name (ASCII letters
    // compared without regard to case); False when there is none.
    virtual bool CallObjectMethod(const QString &objectName);

    // Asks the window whether it may close now (FormCloseQuery), as closing
    // it does, without closing it. A question may run an event loop: the
    // window is not freed until it has returned.
    bool CloseQuery();

    // True while the window is docked into a parent control.
    bool IsDock() const;
    bool IsShowModal() const { return FModalLoop != nullptr; }

    // Shows the window modally until it is closed or given a modal result
    // (a TButton with a ModalResult does that); returns the modal result,
    // mrCancel when it was closed otherwise. A modal result set by a handler
    // closes the window once the handler has returned, through the close
    // handling, which may refuse (the result is then mrNone again).
    // Minimising the window does not end it.
    int ShowModal();
    int ModalResult() const override { return FModalResult; }
    void SetModalResult(int value) override;

    void setVisible(bool visible) override;

protected:
    // The handler chains; overrides call the inherited handler first
    // (FormDestroy: last).
    virtual void FormCreate(QObject *sender);
    // Asked first when the window is to close; canClose false refuses.
    virtual void FormCloseQuery(QObject *sender, bool &canClose);
    virtual void FormClose(QObject *sender, TCloseAction &action);
    // Each time the window is shown (not when it is restored from minimised).
    virtual void FormShow(QObject *sender);
    virtual void FormDestroy(QObject *sender);

    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Enter presses the Default button, Esc the Cancel button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void RunCreateHandlers() override;
    void RunDestroyHandlers() override;
    void DockAfterCreate(QWidget *dockParent) override;
    void EndModal(bool closed);

    bool FAutoFree = false;
    TPosition FPosition = poScreenCenter;
    bool FPlaced = false;
    int FModalResult = mrNone;
    QEventLoop *FModalLoop = nullptr;
    // Why the modal loop last returned: closed, or woken by a modal result.
    bool FModalClosed = false;
    bool FModalWoken = false;
};
