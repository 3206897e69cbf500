#include "FormFactory.h"

#include <QPointer>

namespace FormFactory {

void FreeForm(QWidget *form)
{
    if (!form)
        return;
    std::unique_ptr<QWidget> owned(form);
    if (auto *handlers = dynamic_cast<IFormHandlers *>(form))
        handlers->RunDestroyHandlers();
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
        if (dynamic_cast<IFormHandlers *>(child.data()))
            FreeForm(child);
        else
            FreeOwnedForms(child);
    }
}

} // namespace FormFactory
