#pragma once

#include "AlignHelper.h"
#include "FormFactory.h"

#include <QColor>
#include <QWidget>

class QEventLoop;

// What closing a window does with it.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// Where a top-level window opens: where it was put, or centred on the screen
// when it is first shown.
enum TPosition { poDesigned, poScreenCenter };

// Modal results of ShowModal.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// The base of every window of the program. A window is made by Create<T>
// (or through a class reference), which runs its creation handlers on the
// whole object and only then docks it into a parent when one is given;
// Free() runs its destruction handlers and deletes it. Window classes declare
// Q_OBJECT: their class name names their section of the language files.
class TfrmBase : public QWidget, public IFormHandlers
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TfrmBase(QWidget *owner = nullptr);
    ~TfrmBase() override;

    // A reference to a window class: makes that class's window.
    using TFormClass = TfrmBase *(*)(QWidget *owner, QWidget *dockParent);

    template <class T>
    static T *Create(QWidget *owner, QWidget *dockParent = nullptr)
    {
        return FormFactory::CreateForm<T>(owner, dockParent);
    }

    template <class T>
    static TfrmBase *CreateInstance(QWidget *owner, QWidget *dockParent)
    {
        return Create<T>(owner, dockParent);
    }

    // Runs the destruction handlers and deletes the window.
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

    // True while the window is docked into a parent control.
    bool IsDock() const;
    bool IsShowModal() const { return FModalLoop != nullptr; }

    // Shows the window modally until it closes or a modal result is set;
    // returns the modal result (mrCancel when closed otherwise).
    int ShowModal();
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int value);

    void setVisible(bool visible) override;

protected:
    // The handler chains; overrides call the inherited handler first
    // (FormDestroy: last).
    virtual void FormCreate(QObject *sender);
    virtual void FormClose(QObject *sender, TCloseAction &action);
    virtual void FormDestroy(QObject *sender);

    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void RunCreateHandlers() override;
    void RunDestroyHandlers() override;
    void DockAfterCreate(QWidget *dockParent) override;

    bool FAutoFree = false;
    TPosition FPosition = poScreenCenter;
    bool FPlaced = false;
    bool FDestroyed = false;
    int FModalResult = mrNone;
    QEventLoop *FModalLoop = nullptr;
};
