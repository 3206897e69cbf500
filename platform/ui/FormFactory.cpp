#include "FormFactory.h"

#include "DialogProvider.h"

#include <QCoreApplication>

namespace {

IFormHandlers *HandlersOf(const QWidget *widget)
{
    return dynamic_cast<IFormHandlers *>(const_cast<QWidget *>(widget));
}

} // namespace

namespace FormFactory {

class TFormLifetime
{
public:
    static void RunDestroyHandlers(IFormHandlers &handlers)
    {
        if (std::exchange(handlers.FDestroyHandlersRun, true))
            return;
        handlers.RunDestroyHandlers();
    }

    static void WaitToFree(IFormHandlers &handlers, QWidget *form)
    {
        if (!handlers.FWaitingFrees.contains(form))
            handlers.FWaitingFrees.append(form);
    }
};

} // namespace FormFactory

namespace {

// The windows, the widget itself included, that are inside their handlers.
QList<IFormHandlers *> HandlingWindows(const QWidget *widget)
{
    QList<IFormHandlers *> result;
    if (IFormHandlers *handlers = HandlersOf(widget); handlers && handlers->InHandling())
        result.append(handlers);
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        if (IFormHandlers *handlers = HandlersOf(child); handlers && handlers->InHandling())
            result.append(handlers);
    }
    return result;
}

void FreeNow(QWidget *form)
{
    std::unique_ptr<QWidget> owned(form);
    if (IFormHandlers *handlers = HandlersOf(form))
        FormFactory::TFormLifetime::RunDestroyHandlers(*handlers);
}

// A free that had to wait runs from the event loop, where no caller is left
// to hear of an error: it is shown as any unhandled error of a user action.
void FreeWaiting(const QPointer<QWidget> &form)
{
    if (!form)
        return;
    try {
        FormFactory::FreeForm(form);
    } catch (const std::exception &error) {
        DialogProvider::Current().MessageBox(nullptr, QString::fromUtf8(error.what()),
                                             QCoreApplication::applicationName(),
                                             MessageBoxFlags::MB_OK | MessageBoxFlags::MB_ICONSTOP);
    }
}

} // namespace

namespace FormFactory {

void RunDestroyHandlersOnDelete(IFormHandlers &handlers)
{
    try {
        TFormLifetime::RunDestroyHandlers(handlers);
    } catch (const std::exception &error) {
        qWarning("Error in the destruction handlers of a window: %s", error.what());
    }
}

THandlingScope::THandlingScope(IFormHandlers *handlers) : FHandlers(handlers)
{
    ++FHandlers->FHandlingDepth;
}

THandlingScope::~THandlingScope()
{
    if (--FHandlers->FHandlingDepth > 0 || FHandlers->FWaitingFrees.isEmpty())
        return;
    // Queued on the application, not on the window: the window's own queued
    // calls count as its handlers.
    const QList<QPointer<QWidget>> waiting = std::exchange(FHandlers->FWaitingFrees, {});
    for (const QPointer<QWidget> &form : waiting) {
        QMetaObject::invokeMethod(
                QCoreApplication::instance(), [form] { FreeWaiting(form); }, Qt::QueuedConnection);
    }
}

bool IsHandling(const QWidget *widget)
{
    return widget && !HandlingWindows(widget).isEmpty();
}

void FreeForm(QWidget *form)
{
    if (!form)
        return;
    const QList<IFormHandlers *> busy = HandlingWindows(form);
    if (busy.isEmpty()) {
        FreeNow(form);
        return;
    }
    for (IFormHandlers *handlers : busy)
        TFormLifetime::WaitToFree(*handlers, form);
}

void FreeOwnedForms(QWidget *window)
{
    if (!window)
        return;
    // Each freed window frees its own windows the same way. A destruction
    // handler may free a sibling, hence the guarded pointers.
    QList<QPointer<QWidget>> children;
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        children.append(child);
    for (const QPointer<QWidget> &child : children) {
        if (!child)
            continue;
        if (HandlersOf(child))
            FreeNow(child);
        else
            FreeOwnedForms(child);
    }
}

} // namespace FormFactory
