#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace FormFactory {
class THandlingScope;
class TFormLifetime;
} // namespace FormFactory

// A window's creation handlers must run on the whole object, before the
// window is docked anywhere, and its destruction handlers while it is still
// whole, however it goes; C++ dispatches no virtual call from a base
// constructor or destructor, so every window is made by CreateForm.
class IFormHandlers
{
public:
    virtual ~IFormHandlers() = default;

    // The creation handler chain (each override calls its base first).
    virtual void RunCreateHandlers() = 0;
    // The destruction handler chain; the factory runs it at most once per
    // window.
    virtual void RunDestroyHandlers() = 0;
    // Docks the freshly made window into its parent.
    virtual void DockAfterCreate(QWidget *dockParent) = 0;

    bool InHandling() const { return FHandlingDepth > 0; }

private:
    friend class FormFactory::THandlingScope;
    friend class FormFactory::TFormLifetime;

    bool FDestroyHandlersRun = false;
    // How deep the window is inside its own handlers, and the frees that
    // wait until it is out of them.
    int FHandlingDepth = 0;
    QList<QPointer<QWidget>> FWaitingFrees;
};

namespace FormFactory {

// Runs the destruction handlers of a window being deleted, unless they ran
// already; errors are only reported, as a destructor cannot pass them on.
void RunDestroyHandlersOnDelete(IFormHandlers &handlers);

// What CreateForm really makes: the window class itself, whose destructor
// runs the destruction handlers before any part of the window is gone, also
// when the window goes with its parent or owner rather than by FreeForm.
// Window classes must therefore not be final.
template<class T> class TMadeForm final : public T
{
public:
    explicit TMadeForm(QWidget *owner) : T(owner) {}
    ~TMadeForm() override
    {
        if (FCreated)
            RunDestroyHandlersOnDelete(*this);
    }

    bool FCreated = false;
};

// Constructs T with `owner` (which frees it with itself), runs its creation
// handlers, then docks it into `dockParent` when one is given. A window whose
// creation fails is deleted again, without destruction handlers, and the
// error passed on.
template<class T> T *CreateForm(QWidget *owner, QWidget *dockParent)
{
    auto form = std::make_unique<TMadeForm<T>>(owner);
    IFormHandlers &handlers = *form;
    handlers.RunCreateHandlers();
    form->FCreated = true;
    if (dockParent)
        handlers.DockAfterCreate(dockParent);
    return form.release();
}

// Marks a window as inside one of its own handlers (an event, its close
// handling, a modal loop) while the scope lives. Freeing the window, or a
// widget that holds it, meanwhile waits until the window's last scope has
// ended; the free then runs from the event loop.
class THandlingScope
{
public:
    explicit THandlingScope(IFormHandlers *handlers);
    ~THandlingScope();
    THandlingScope(const THandlingScope &) = delete;
    THandlingScope &operator=(const THandlingScope &) = delete;

private:
    IFormHandlers *FHandlers;
};

// True while the widget, or a window inside it, is inside its own handlers.
bool IsHandling(const QWidget *widget);

// Runs the window's destruction handlers (once), then deletes it; any other
// widget is just deleted. While the widget or a window inside it is inside
// its own handlers, all of it waits until those have returned. Null is
// ignored.
void FreeForm(QWidget *form);

// Frees now, handlers first, every window made below `window`.
void FreeOwnedForms(QWidget *window);

} // namespace FormFactory
