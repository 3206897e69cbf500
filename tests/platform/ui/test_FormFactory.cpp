/*
 * Tests FormFactory's life cycle for forms implementing IFormHandlers, using TProbeForm, which
 * logs each step to the shared journal. CreateForm constructs the window unparented, runs its
 * create handlers and only then docks it into the given parent; a throwing create handler frees
 * the window and rethrows. Freeing through FreeOwnedForms, or by deleting a parent, runs each
 * form's destroy handlers before deleting it. FreeForm called inside a THandlingScope is put off
 * until the scopes have ended and the event loop runs. The Docking test covers centred floating
 * rectangles and a dock-then-float round trip.
 */
#include "Docking.h"
#include "FormFactory.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Shared by every test; each clears it just before the steps it checks, so that construction
// entries from setup are not compared.
QStringList journal;

class TProbeForm : public QWidget, public IFormHandlers
{
public:
    // Qt::Window makes the form top-level even when it has an owner, so isWindow() shows whether
    // docking reparented it.
    explicit TProbeForm(QWidget *owner) : QWidget(owner, Qt::Window)
    {
        journal << QStringLiteral("construct");
    }
    ~TProbeForm() override { journal << QStringLiteral("delete ") + objectName(); }

    void RunCreateHandlers() override
    {
        // The expected "none" proves that the create handlers run before docking gives the form a
        // parent.
        journal << QStringLiteral("create, parent %1")
                           .arg(parentWidget() ? QStringLiteral("set") : QStringLiteral("none"));
        if (failCreate)
            throw std::runtime_error("create failed");
    }
    void RunDestroyHandlers() override { journal << QStringLiteral("destroy ") + objectName(); }
    void DockAfterCreate(QWidget *dockParent) override
    {
        journal << QStringLiteral("dock");
        Docking::ManualDock(this, dockParent);
    }

    // Static, so it is shared by all instances; the failing test must reset it, or every later
    // creation would throw.
    static inline bool failCreate = false;
};

TEST(FormFactory, CreationHandlersRunBeforeDocking)
{
    journal.clear();
    QWidget parent;
    // The first argument is the owner whose deletion frees the form, and the second is the parent
    // it is docked into.
    TProbeForm *form = FormFactory::CreateForm<TProbeForm>(nullptr, &parent);
    EXPECT_EQ(journal, (QStringList{"construct", "create, parent none", "dock"}));
    EXPECT_EQ(form->parentWidget(), &parent);
    EXPECT_FALSE(form->isWindow());
    FormFactory::FreeForm(form);
}

TEST(FormFactory, FailedCreationFreesTheWindowAndPassesTheError)
{
    journal.clear();
    TProbeForm::failCreate = true;
    EXPECT_THROW(FormFactory::CreateForm<TProbeForm>(nullptr, nullptr), std::runtime_error);
    TProbeForm::failCreate = false;
    // The form was never named, so its deletion logs a bare "delete "; that entry coming last
    // shows the window was freed after the throw.
    EXPECT_EQ(journal.last(), QStringLiteral("delete "));
}

TEST(FormFactory, FreeingRunsDestroyHandlersOnWholeWindowsFirst)
{
    QWidget owner;
    TProbeForm *a = FormFactory::CreateForm<TProbeForm>(&owner, nullptr);
    a->setObjectName(QStringLiteral("a"));
    auto *panel = new QWidget(&owner);
    TProbeForm *b = FormFactory::CreateForm<TProbeForm>(nullptr, panel);
    b->setObjectName(QStringLiteral("b"));
    journal.clear();
    FormFactory::FreeOwnedForms(&owner);
    // Each form's destroy and delete come as a pair; a, the whole window owned directly, goes
    // before b, which is docked inside panel.
    EXPECT_EQ(journal, (QStringList{"destroy a", "delete a", "destroy b", "delete b"}));
    // A null form is accepted without logging anything.
    FormFactory::FreeForm(nullptr);
}

TEST(FormFactory, WindowDeletedWithItsParentRunsItsDestroyHandlersFirst)
{
    auto *sheet = new QWidget;
    TProbeForm *form = FormFactory::CreateForm<TProbeForm>(sheet, nullptr);
    form->setObjectName(QStringLiteral("docked"));
    journal.clear();
    // A plain delete of the parent, bypassing FormFactory, still runs the destroy handlers first.
    delete sheet;
    EXPECT_EQ(journal, (QStringList{"destroy docked", "delete docked"}));
}

TEST(FormFactory, FreeWaitsUntilTheWindowIsOutOfItsHandlers)
{
    QWidget owner;
    auto *sheet = new QWidget(&owner);
    TProbeForm *form = FormFactory::CreateForm<TProbeForm>(sheet, nullptr);
    form->setObjectName(QStringLiteral("busy"));
    journal.clear();
    {
        // The scopes nest, and the form counts as handling until the outer one ends.
        FormFactory::THandlingScope outer(form);
        {
            FormFactory::THandlingScope inner(form);
            FormFactory::FreeForm(form);
            FormFactory::FreeForm(sheet); // holds the busy window
        }
        // Runs the event loop while the form is still handling; nothing may be deleted yet.
        QCoreApplication::processEvents();
        // IsHandling reports a busy window anywhere below the widget asked about, so sheet counts
        // as handling too.
        EXPECT_TRUE(FormFactory::IsHandling(sheet));
        EXPECT_TRUE(journal.isEmpty());
    }
    EXPECT_FALSE(FormFactory::IsHandling(&owner));
    EXPECT_TRUE(journal.isEmpty()); // from the event loop, not from the scope's end
    QCoreApplication::processEvents();
    EXPECT_EQ(journal, (QStringList{"destroy busy", "delete busy"}));
    // Both the busy form and sheet are gone once the event loop has run.
    EXPECT_TRUE(owner.findChildren<QWidget *>().isEmpty());
}

TEST(Docking, FloatingCentresOnTheScreenRoundingTowardZero)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // Integer division: on a 1000-pixel-wide screen, (1000 - 101) / 2 gives 449.
    EXPECT_EQ(Docking::ScreenCenteredRect(101, 51),
              QRect((screen.width() - 101) / 2, (screen.height() - 51) / 2, 101, 51));
    const QRect large = Docking::ScreenCenteredRect(screen.width() + 201, 10);
    EXPECT_EQ(large.left(), -100); // -201 / 2 rounds toward zero

    QWidget parent;
    QWidget window;
    Docking::ManualDock(&window, &parent);
    EXPECT_EQ(window.parentWidget(), &parent);
    // The geometry is taken as given rather than centred.
    Docking::ManualFloat(&window, QRect(10, 20, 300, 200));
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(window.parentWidget(), &parent); // still freed with it
    EXPECT_EQ(window.geometry(), QRect(10, 20, 300, 200));
}

} // namespace
