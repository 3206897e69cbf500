/*
 * Sets up how a TButton hands its ModalResult to its IModalForm window on click, and looks up a
 * window's buttons: DefaultButton and CancelButton only pass FindButton the test to apply.
 */
#include "Button.h"

#include "Components.h"

#include <functional>

namespace {

TButton *FindButton(const QWidget *window, const std::function<bool(const TButton *)> &wanted)
{
    if (!window)
        return nullptr;
    for (TButton *button : window->findChildren<TButton *>()) {
        // Requiring the window itself as owner skips the buttons of windows embedded in it; the
        // first match in findChildren order wins.
        if (Components::Owner(button) == window && wanted(button) && button->isVisibleTo(window) &&
            button->isEnabled())
            return button;
    }
    return nullptr;
}

} // namespace

TButton::TButton(QWidget *parent) : TButton(QString(), parent) {}

TButton::TButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    // Auto-default makes the button the default while it has focus, so Enter presses it.
    setAutoDefault(true);
    // Connected first, so the window has its result before the click handlers
    // run; they may still change it.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (FModalResult == mrNone)
            return;
        if (auto *form = dynamic_cast<IModalForm *>(window()))
            form->SetModalResult(FModalResult);
    });
}

TButton *TButton::DefaultButton(const QWidget *window)
{
    return FindButton(window, [](const TButton *button) { return button->Default(); });
}

TButton *TButton::CancelButton(const QWidget *window)
{
    return FindButton(window, [](const TButton *button) { return button->Cancel(); });
}
