#include "TabSheet.h"

#include <QTabWidget>

TTabSheet::TTabSheet(QWidget *parent) : QWidget(parent) {}

QTabWidget *TTabSheet::PageControl() const
{
    // A page lies in the page control's stack of pages.
    QWidget *stack = parentWidget();
    auto *pageControl = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return pageControl && pageControl->indexOf(const_cast<TTabSheet *>(this)) >= 0 ? pageControl : nullptr;
}

void TTabSheet::SetPageControl(QTabWidget *pageControl)
{
    QTabWidget *current = PageControl();
    if (current == pageControl)
        return;
    if (current) {
        // Out of its page control it stays, hidden, in the page control's
        // parent, so that it is still freed with the window.
        QWidget *owner = current->parentWidget();
        current->removeTab(current->indexOf(this));
        setParent(owner);
    }
    if (pageControl)
        pageControl->addTab(this, FCaption);
}

int TTabSheet::PageIndex() const
{
    QTabWidget *pageControl = PageControl();
    return pageControl ? pageControl->indexOf(const_cast<TTabSheet *>(this)) : -1;
}

QString TTabSheet::Caption() const
{
    // A page added with a text of its own shows that text.
    const int index = PageIndex();
    return index >= 0 ? PageControl()->tabText(index) : FCaption;
}

void TTabSheet::SetCaption(const QString &value)
{
    FCaption = value;
    if (const int index = PageIndex(); index >= 0)
        PageControl()->setTabText(index, value);
}
