#pragma once

#include "ModalResult.h"

#include <QPushButton>

// A push button as the windows were designed with: clicking it gives its
// window its ModalResult (before the click handlers run), and in its window
// Enter presses the Default button and Esc the Cancel button unless the
// focused control takes the key itself. A focused button takes Enter.
class TButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)

public:
    explicit TButton(QWidget *parent = nullptr);
    TButton(const QString &caption, QWidget *parent);

    int ModalResult() const { return FModalResult; }
    void SetModalResult(int value) { FModalResult = value; }
    bool Default() const { return isDefault(); }
    void SetDefault(bool value) { setDefault(value); }
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }

    // The first visible, enabled button of the window's own controls (not
    // those of a window docked inside it) that is its Default (or Cancel)
    // button; nullptr when there is none.
    static TButton *DefaultButton(const QWidget *window);
    static TButton *CancelButton(const QWidget *window);

private:
    int FModalResult = mrNone;
    bool FCancel = false;
};
