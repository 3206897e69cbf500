#pragma once

#include <QWidget>
#include <memory>

// A window's creation handlers must run on the whole object, before the
// window is docked anywhere; C++ dispatches no virtual call from a base
// constructor, so every window is made by CreateForm and freed by FreeForm.
class IFormHandlers
{
public:
    virtual ~IFormHandlers() = default;

    // The creation handler chain (each override calls its base first).
    virtual void RunCreateHandlers() = 0;
    // The destruction handler chain; runs at most once per window.
    virtual void RunDestroyHandlers() = 0;
    // Docks the freshly made window into its parent.
    virtual void DockAfterCreate(QWidget *dockParent) = 0;
};

namespace FormFactory {

// Constructs T with `owner` (which frees it with itself), runs its creation
// handlers, then docks it into `dockParent` when one is given. A window whose
// creation fails is freed again and the error passed on.
template <class T>
T *CreateForm(QWidget *owner, QWidget *dockParent)
{
    auto form = std::make_unique<T>(owner);
    IFormHandlers &handlers = *form;
    handlers.RunCreateHandlers();
    if (dockParent)
        handlers.DockAfterCreate(dockParent);
    return form.release();
}

// Runs the window's destruction handlers (once), then deletes it. Null is
// ignored.
void FreeForm(QWidget *form);

// Frees, handlers first, every window made below `window`; a window calls
// this from its destructor so that its owned windows see their handlers run
// while they are still whole.
void FreeOwnedForms(QWidget *window);

} // namespace FormFactory
