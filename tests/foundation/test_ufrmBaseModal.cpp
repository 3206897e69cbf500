/*
 * Tests the dialog behaviour of business windows: Enter and Esc pressing the TButton default and
 * cancel buttons, ShowModal and its modal result, the close question asked before the close
 * handler, and counting of the show handler. TfrmDialogProbe counts saves, cancels, shows, closes
 * and close questions, and its canClose field gives the answer to the close question. Modal tests
 * queue their steps on zero-delay timers so they run inside ShowModal's loop.
 */
#include "Button.h"
#include "ufrmBusiness.h"

#include <QApplication>
#include <QCheckBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A dialog like the Options dialog: an edit box, a check box, a default Ok
// button whose handler gives the result, and a Cancel button.
class TfrmDialogProbe : public TfrmBusiness
{
    Q_OBJECT

public:
    // Ok is the default button and its handler sets mrOk. Cancel is the cancel button, and its
    // mrCancel comes from the button's own modal result, since its handler only counts.
    explicit TfrmDialogProbe(QWidget *owner = nullptr) : TfrmBusiness(owner)
    {
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edtCompanyName"));
        check = new QCheckBox(this);
        check->setObjectName(QStringLiteral("chkReceZeroWind"));
        save = new TButton(QStringLiteral("&Ok"), this);
        save->setObjectName(QStringLiteral("btnSave"));
        save->SetDefault(true);
        cancel = new TButton(QStringLiteral("&Cancel"), this);
        cancel->setObjectName(QStringLiteral("btnCancel"));
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        connect(save, &QPushButton::clicked, this, [this] {
            ++saves;
            SetModalResult(mrOk);
        });
        connect(cancel, &QPushButton::clicked, this, [this] { ++cancels; });
    }

    QLineEdit *edit;
    QCheckBox *check;
    TButton *save;
    TButton *cancel;
    int saves = 0;
    int cancels = 0;
    int shows = 0;
    int closes = 0;
    bool canClose = true;
    int queries = 0;

protected:
    // The base handler runs first; canClose then overrides whatever it left in allowed.
    void FormCloseQuery(QObject *sender, bool &allowed) override
    {
        TfrmBusiness::FormCloseQuery(sender, allowed);
        ++queries;
        allowed = canClose;
    }
    void FormClose(QObject *sender, TCloseAction &action) override
    {
        TfrmBusiness::FormClose(sender, action);
        ++closes;
    }
    void FormShow(QObject *sender) override
    {
        TfrmBusiness::FormShow(sender);
        ++shows;
    }
};

// Sends press and release straight to the target, as if that control had the focus.
void Press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

struct KeyCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *focus; // the control that has the key first
    int result;
    int saves;
    int cancels;
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class DialogKeyTest : public ::testing::TestWithParam<KeyCase>
{
};

// If the key left no modal result, a queued close ends ShowModal with mrCancel, so the test cannot
// hang.
TEST_P(DialogKeyTest, EnterPressesTheDefaultButtonAndEscTheCancelButton)
{
    TfrmDialogProbe *form = TfrmBase::Create<TfrmDialogProbe>(nullptr, nullptr);
    const KeyCase c = GetParam();
    QTimer::singleShot(0, form, [form, c] {
        Press(form->findChild<QWidget *>(QString::fromLatin1(c.focus)), c.key, c.modifiers);
        // A key that gives no result leaves the dialog open.
        if (form->ModalResult() == mrNone)
            QTimer::singleShot(0, form, [form] { form->close(); });
    });
    EXPECT_EQ(form->ShowModal(), c.result);
    EXPECT_EQ(form->saves, c.saves);
    EXPECT_EQ(form->cancels, c.cancels);
    form->Free();
}

// Enter presses Ok from the edit box and the check box, and Esc presses Cancel. Enter on the
// focused Cancel button presses Cancel instead of the default. Ctrl+Enter presses nothing, so the
// queued close gives mrCancel with no counts.
INSTANTIATE_TEST_SUITE_P(Keys, DialogKeyTest,
                         ::testing::Values(KeyCase{"Enter in the edit box", Qt::Key_Return, Qt::NoModifier,
                                                   "edtCompanyName", mrOk, 1, 0},
                                           KeyCase{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier,
                                                   "chkReceZeroWind", mrOk, 1, 0},
                                           KeyCase{"Esc in the edit box", Qt::Key_Escape, Qt::NoModifier,
                                                   "edtCompanyName", mrCancel, 0, 1},
                                           KeyCase{"Enter on the focused Cancel button", Qt::Key_Return,
                                                   Qt::NoModifier, "btnCancel", mrCancel, 0, 1},
                                           KeyCase{"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier,
                                                   "edtCompanyName", mrCancel, 0, 0}));

// Enter is ignored while the default button is disabled and while it is hidden, yet CancelButton
// still finds the visible cancel button.
TEST(DialogButtons, DisabledOrHiddenDefaultButtonIsNotPressed)
{
    TfrmDialogProbe *form = TfrmBase::Create<TfrmDialogProbe>(nullptr, nullptr);
    form->show();
    form->save->setEnabled(false);
    Press(form->edit, Qt::Key_Return);
    form->save->setEnabled(true);
    form->save->hide();
    Press(form->edit, Qt::Key_Return);
    EXPECT_EQ(form->saves, 0);
    EXPECT_EQ(TButton::CancelButton(form), form->cancel);
    form->Free();
}

// The inner dialog is a child of the outer one, yet the outer's default button is its own Ok, not
// the docked window's.
TEST(DialogButtons, ButtonOfADockedWindowBelongsToThatWindow)
{
    TfrmDialogProbe *outer = TfrmBase::Create<TfrmDialogProbe>(nullptr, nullptr);
    TfrmDialogProbe *inner = TfrmBase::Create<TfrmDialogProbe>(outer, outer);
    EXPECT_EQ(TButton::DefaultButton(outer), outer->save);
    EXPECT_EQ(TButton::DefaultButton(inner), inner->save);
    outer->Free();
}

// Minimising and a hide event sent by hand during the modal loop leave the window modal. Restoring
// it does not run the show handler again.
TEST(ModalWindow, MinimisingOrAStrayHideEventDoesNotEndTheModalShowing)
{
    TfrmDialogProbe *form = TfrmBase::Create<TfrmDialogProbe>(nullptr, nullptr);
    QTimer::singleShot(0, form, [form] {
        form->showMinimized();
        QHideEvent hide;
        QApplication::sendEvent(form, &hide);
        QTimer::singleShot(0, form, [form] {
            EXPECT_TRUE(form->IsShowModal());
            form->showNormal();
            form->SetModalResult(mrYes);
        });
    });
    EXPECT_EQ(form->ShowModal(), mrYes);
    EXPECT_EQ(form->shows, 1); // restoring is no new showing
    form->Free();
}

// Setting a modal result does not close the window at once. The close follows after the handler
// returns and goes through FormCloseQuery; a refusal keeps the dialog shown and resets the result
// to mrNone.
TEST(ModalWindow, ModalResultClosesThroughTheCloseQuestionAfterTheHandlerReturns)
{
    TfrmDialogProbe *form = TfrmBase::Create<TfrmDialogProbe>(nullptr, nullptr);
    form->canClose = false;
    QTimer::singleShot(0, form, [form] {
        form->SetModalResult(mrOk);
        EXPECT_EQ(form->queries, 0); // not inside the handler that set it
        QTimer::singleShot(0, form, [form] {
            // Refused: still shown, without a result.
            EXPECT_EQ(form->queries, 1);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->ModalResult(), mrNone);
            form->canClose = true;
            form->cancel->click();
        });
    });
    // One refused question plus one allowed question when Cancel is clicked gives 2 queries, and
    // FormClose runs only for the allowed close.
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(form->queries, 2);
    EXPECT_EQ(form->closes, 1);

    // A handler may take back the result it was given.
    QTimer::singleShot(0, form, [form] {
        form->cancel->click();
        form->SetModalResult(mrNone);
        QTimer::singleShot(0, form, [form] { form->SetModalResult(mrNo); });
    });
    EXPECT_EQ(form->ShowModal(), mrNo);
    form->Free();
}

// An auto-free dialog still exists when ShowModal returns, so the caller can read it; it is
// deleted once events are processed.
TEST(ModalWindow, AutoFreeDialogIsFreedOnlyAfterShowModalReturns)
{
    QPointer<TfrmDialogProbe> form = TfrmBase::Create<TfrmDialogProbe>(nullptr, nullptr);
    form->SetAutoFree(true);
    QTimer::singleShot(0, form, [form] { form->close(); });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    ASSERT_FALSE(form.isNull());
    QApplication::processEvents();
    EXPECT_TRUE(form.isNull());
}

struct QueryCase
{
    bool canClose;
    bool visibleAfter;
    int closes;
};

class CloseQueryTest : public ::testing::TestWithParam<QueryCase>
{
};

// The question is asked exactly once either way. A refusal makes close return false, keeps the
// window visible and skips FormClose.
TEST_P(CloseQueryTest, CloseQuestionIsAskedBeforeTheCloseHandler)
{
    TfrmDialogProbe *form = TfrmBase::Create<TfrmDialogProbe>(nullptr, nullptr);
    form->canClose = GetParam().canClose;
    form->show();
    EXPECT_EQ(form->close(), !GetParam().visibleAfter);
    EXPECT_EQ(form->queries, 1);
    EXPECT_EQ(form->isVisible(), GetParam().visibleAfter);
    EXPECT_EQ(form->closes, GetParam().closes);
    form->Free();
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseQueryTest,
                         ::testing::Values(QueryCase{false, true, 0}, QueryCase{true, false, 1}));

// Hiding and showing again runs the show handler a second time. A docked window's handler runs
// when its parent is shown, not at creation.
TEST(ModalWindow, ShowHandlerRunsEachTimeTheWindowIsShown)
{
    TfrmDialogProbe *form = TfrmBase::Create<TfrmDialogProbe>(nullptr, nullptr);
    form->show();
    form->hide();
    form->show();
    EXPECT_EQ(form->shows, 2);

    // A docked window is shown with the parent it is docked in.
    QWidget parent;
    TfrmDialogProbe *docked = TfrmBase::Create<TfrmDialogProbe>(&parent, &parent);
    EXPECT_EQ(docked->shows, 0);
    parent.show();
    EXPECT_EQ(docked->shows, 1);
    form->Free();
    docked->Free();
}

} // namespace

#include "test_ufrmBaseModal.moc"
