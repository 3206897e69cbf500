/*
 * Tests the base window classes TfrmBase and TfrmBusinessBase, mostly through TProbeWindow, a
 * subclass that counts what its overridden handlers and connected signals see. The tests cover the
 * designed defaults, docking into a parent or opening top-level, the form mode and init-params
 * hooks, floating a docked window, and calling a child component by its object name. They also
 * cover closing with auto-free, the order of destroy handling, modal showing and the
 * GradientFillRect helper painted into an image. Most windows are made through TfrmBase::Create
 * and released with Free, unless the test itself checks that closing or an owner removed them.
 */
#include "ActionLink.h"
#include "PropertyTables.h"
#include "uClientCommon.h"
#include "ufrmBusinessBase.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A window that notes what its handlers saw.
class TProbeWindow : public TfrmBusinessBase
{
    Q_OBJECT

public:
    // The label, button, action and menu item get object names because CallObjectMethod looks
    // components up by name. The menu item is linked to the action through ActionLink::Link, so
    // calling the item counts as an execution of the action.
    explicit TProbeWindow(QWidget *owner = nullptr) : TfrmBusinessBase(owner)
    {
        label = new QLabel(QStringLiteral("Speed"), this);
        label->setObjectName(QStringLiteral("lblSpeed"));
        button = new QPushButton(QStringLiteral("Start"), this);
        button->setObjectName(QStringLiteral("btnStart"));
        action = new QAction(QStringLiteral("Stop"), this);
        action->setObjectName(QStringLiteral("actStop"));
        auto *menu = (new QMenuBar(this))->addMenu(QStringLiteral("File"));
        item = menu->addAction(QString());
        item->setObjectName(QStringLiteral("mniStop"));
        ActionLink::Link(item, action);
        // clicks counts only the button's own clicked signal; executions counts the action's
        // triggered signal, which the linked menu item also reaches.
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(action, &QAction::triggered, [this] { ++executions; });
    }

    int modelHooks = 0;
    int paramHooks = 0;
    // Starts true, so a test that then sees false knows FormCreate ran and found the window not
    // yet docked.
    bool parentDuringCreate = true;
    QPoint placeDuringCreate;
    int destroyed = 0;
    // Optional callback run inside FormDestroy before the base handler, used to look at the window
    // while it is still whole.
    std::function<void()> onDestroy;
    int clicks = 0;
    int executions = 0;
    QLabel *label;
    QPushButton *button;
    QAction *action;
    QAction *item;

protected:
    void FormCreate(QObject *sender) override
    {
        // The base handler runs first; the dock state and position are read after it, while
        // creation is still in progress.
        TfrmBusinessBase::FormCreate(sender);
        parentDuringCreate = IsDock();
        placeDuringCreate = pos();
    }
    void FormDestroy(QObject *sender) override
    {
        // Counts and runs the callback before the base handler, so the callback sees the window
        // before base cleanup.
        ++destroyed;
        if (onDestroy)
            onDestroy();
        TfrmBusinessBase::FormDestroy(sender);
    }
    // Each hook only counts its calls; tests compare the counts with how often the setters were
    // called.
    void FormModelChanged() override { ++modelHooks; }
    void InitParamsChanged() override { ++paramHooks; }
};

// The expected position and size are the designed geometry of TfrmBase; a fresh window is not
// docked, not auto-free and painted in the palette's button colour.
TEST(BaseWindow, DesignedDefaults)
{
    std::unique_ptr<TfrmBase> form(new TfrmBase);
    EXPECT_EQ(form->Caption(), QStringLiteral("frmBase"));
    EXPECT_EQ(form->pos(), QPoint(227, 116));
    EXPECT_EQ(form->size(), QSize(686, 445));
    EXPECT_EQ(form->Color(), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(form->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_EQ(PropertyTables::FontCharset(form.get()), 134);
    EXPECT_FALSE(form->AutoFree());
    EXPECT_FALSE(form->IsDock());
    TfrmBusinessBase businessBase;
    EXPECT_EQ(businessBase.Caption(), QStringLiteral("frmBusinessBase"));
}

// Docking happens only after the creation handlers. During FormCreate the window is undocked and
// still at its designed place. Afterwards it is client-aligned, fills the 500x300 parent, takes
// the parent's background colour and follows the parent's later resizes.
TEST(BaseWindow, DockedWindowFillsItsParentAfterItsCreationHandlers)
{
    QWidget parent;
    parent.resize(500, 300);
    QPalette palette = parent.palette();
    palette.setColor(parent.backgroundRole(), QColor(10, 20, 30));
    parent.setPalette(palette);
    parent.show();

    // The same widget is given as owner and parent; the later IsDock check shows this docks the
    // window in it.
    TProbeWindow *form = TfrmBase::Create<TProbeWindow>(&parent, &parent);
    EXPECT_FALSE(form->parentDuringCreate);
    EXPECT_EQ(form->placeDuringCreate, QPoint(227, 116)); // still at its designed place
    EXPECT_TRUE(form->IsDock());
    EXPECT_EQ(form->Align(), alClient);
    EXPECT_EQ(form->geometry(), QRect(0, 0, 500, 300));
    EXPECT_EQ(form->Color(), QColor(10, 20, 30));
    EXPECT_EQ(form->Position(), poDesigned);
    parent.resize(640, 480);
    EXPECT_EQ(form->geometry(), QRect(0, 0, 640, 480));
    form->Free();
}

// With no parent the window is top-level and is centred when shown. On a 1920x1080 screen the
// 300x200 window lands at ((1920-300)/2, (1080-200)/2) = (810, 440).
TEST(BaseWindow, TopLevelWindowOpensCentredOnTheScreen)
{
    TProbeWindow *form = TfrmBase::Create<TProbeWindow>(nullptr, nullptr);
    EXPECT_FALSE(form->parentDuringCreate);
    form->resize(300, 200);
    form->show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form->pos(), QPoint((screen.width() - 300) / 2, (screen.height() - 200) / 2));
    form->Free();
}

TEST(BaseWindow, ClassReferenceMakesTheDerivedWindow)
{
    QWidget parent;
    // TFormClass is a function pointer type; CreateInstance instantiated for the probe makes a
    // TProbeWindow even when called through the base type.
    const TfrmBase::TFormClass windowClass = &TfrmBase::CreateInstance<TProbeWindow>;
    TfrmBase *form = windowClass(&parent, &parent);
    EXPECT_STREQ(form->metaObject()->className(), "TProbeWindow");
    EXPECT_EQ(form->parentWidget(), &parent);
    form->Free();
}

// FormModel starts at dfmEdit with its hook already called once. Setting the same mode again does
// not call the hook, but a different mode does. SetInitParams calls its hook on every write, even
// when the value repeats.
TEST(BaseWindow, ModeHookRunsOnlyOnChangeParamsHookOnEveryWrite)
{
    TProbeWindow *form = TfrmBase::Create<TProbeWindow>(nullptr, nullptr);
    EXPECT_EQ(form->FormModel(), dfmEdit);
    EXPECT_EQ(form->modelHooks, 1);
    form->SetFormModel(dfmEdit);
    EXPECT_EQ(form->modelHooks, 1);
    form->SetFormModel(dfmView);
    EXPECT_EQ(form->modelHooks, 2);

    EXPECT_EQ(form->InitParams(), QString());
    form->SetInitParams(QStringLiteral("a=1"));
    form->SetInitParams(QStringLiteral("a=1"));
    EXPECT_EQ(form->paramHooks, 2);
    EXPECT_EQ(form->InitParams(), QStringLiteral("a=1"));
    form->Free();
}

// A floated window is centred by the same formula as a top-level one, so a window 200 pixels wider
// than the screen gets left = (screen - (screen + 200)) / 2 = -100. Its top is centred for its
// height of 100.
TEST(BaseWindow, FloatingWindowLargerThanTheScreenStartsOffIt)
{
    QWidget parent;
    TProbeWindow *form = TfrmBase::Create<TProbeWindow>(&parent, &parent);
    parent.show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The parent is shown first, so the docked window follows this resize and reaches the
    // oversized width before floating.
    parent.resize(screen.width() + 200, 100); // the docked window fills it
    form->ManualFloatForm();
    EXPECT_FALSE(form->IsDock());
    EXPECT_TRUE(form->isVisible()); // was visible, shown again
    EXPECT_EQ(form->Align(), alNone);
    EXPECT_EQ(form->geometry().left(), -100);
    EXPECT_EQ(form->geometry().top(), (screen.height() - 100) / 2);
    form->Free();
}

// One lookup case: the object name passed to CallObjectMethod, whether a callable component is
// expected, and the clicks and executions expected afterwards.
struct CallCase
{
    const char *name;
    bool found;
    int clicks;
    int executions;
};

// Lets gtest label each instantiated case by its name in the output.
void PrintTo(const CallCase &c, std::ostream *os)
{
    *os << "\"" << c.name << "\"";
}

class CallObjectMethodTest : public ::testing::TestWithParam<CallCase>
{
};

TEST_P(CallObjectMethodTest, RunsActionsButtonsAndMenuItemsByName)
{
    TProbeWindow *form = TfrmBase::Create<TProbeWindow>(nullptr, nullptr);
    EXPECT_EQ(form->CallObjectMethod(QString::fromUtf8(GetParam().name)), GetParam().found);
    EXPECT_EQ(form->clicks, GetParam().clicks);
    EXPECT_EQ(form->executions, GetParam().executions);
    form->Free();
}

// Names match regardless of case (BTNSTART, actstop, mniSTOP). A label counts as not found, like
// an unknown or empty name, and nothing is clicked or executed.
INSTANTIATE_TEST_SUITE_P(Components, CallObjectMethodTest,
                         ::testing::Values(CallCase{"lblSpeed", false, 0, 0},
                                           CallCase{"BTNSTART", true, 1, 0}, CallCase{"actstop", true, 0, 1},
                                           CallCase{"mniSTOP", true, 0, 1}, CallCase{"nothing", false, 0, 0},
                                           CallCase{"", false, 0, 0}));

// Once the button is linked to the action, calling the button by name runs the action instead of
// emitting the button's clicked signal.
TEST(BaseWindow, ButtonLinkedToAnActionExecutesTheAction)
{
    TProbeWindow *form = TfrmBase::Create<TProbeWindow>(nullptr, nullptr);
    ActionLink::Link(form->button, form->action);
    EXPECT_TRUE(form->CallObjectMethod(QStringLiteral("btnStart")));
    EXPECT_EQ(form->executions, 1);
    EXPECT_EQ(form->clicks, 0);
    form->Free();
}

// Closing only hides a window. A window with AutoFree set is deleted, but only when events are
// processed afterwards, not during close itself.
TEST(BaseWindow, ClosingFreesOnlyAnAutoFreeWindow)
{
    QPointer<TProbeWindow> kept = TfrmBase::Create<TProbeWindow>(nullptr, nullptr);
    kept->show();
    EXPECT_TRUE(kept->close());
    QApplication::processEvents();
    ASSERT_FALSE(kept.isNull());
    EXPECT_FALSE(kept->isVisible());

    QPointer<TProbeWindow> freed = TfrmBase::Create<TProbeWindow>(nullptr, nullptr);
    freed->SetAutoFree(true);
    freed->show();
    freed->close();
    EXPECT_FALSE(freed.isNull()); // not inside its own close handling
    QApplication::processEvents();
    EXPECT_TRUE(freed.isNull());
    // The window without AutoFree survives closing, so it must be freed by hand.
    kept->Free();
}

// Freeing the owner also frees the window docked in it. Its FormDestroy runs before
// QObject::destroyed, while metaObject still reports the derived class.
TEST(BaseWindow, OwnedWindowsRunTheirDestroyHandlersWithTheirOwner)
{
    auto *owner = TfrmBase::Create<TProbeWindow>(nullptr, nullptr);
    TProbeWindow *docked = TfrmBase::Create<TProbeWindow>(owner, owner);
    QStringList journal;
    // The handler dispatches to the derived class: the window is still whole.
    docked->onDestroy = [&journal, docked] {
        journal << QStringLiteral("handlers of ") + QString::fromLatin1(docked->metaObject()->className());
    };
    QObject::connect(docked, &QObject::destroyed, [&journal] { journal << QStringLiteral("deleted"); });
    owner->Free();
    EXPECT_EQ(journal, (QStringList{QStringLiteral("handlers of TProbeWindow"), QStringLiteral("deleted")}));
}

// The zero-delay timer fires inside ShowModal's loop. Setting a modal result ends the loop,
// returns that value and leaves the window hidden. Closing without a result returns mrCancel.
TEST(BaseWindow, ShowModalReturnsTheModalResult)
{
    TProbeWindow *form = TfrmBase::Create<TProbeWindow>(nullptr, nullptr);
    QTimer::singleShot(0, form, [form] {
        EXPECT_TRUE(form->IsShowModal());
        form->SetModalResult(mrOk);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_FALSE(form->IsShowModal());
    EXPECT_FALSE(form->isVisible());

    QTimer::singleShot(0, form, [form] { form->close(); });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    form->Free();
}

// Equal start and end colours fill exactly the given rectangle. QRect(5, 5, 20, 10) covers x 5 to
// 24 and y 5 to 14, so (25, 5) and (5, 15) stay white.
TEST(GradientFillRect, EqualColoursFillWithThatColour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        uClientCommon::GradientFillRect(painter, QRect(5, 5, 20, 10), QColor(200, 100, 50),
                                        QColor(200, 100, 50), true);
    }
    for (int y = 5; y < 15; ++y) {
        for (int x = 5; x < 25; ++x)
            ASSERT_EQ(image.pixelColor(x, y), QColor(200, 100, 50)) << x << "," << y;
    }
    EXPECT_EQ(image.pixelColor(25, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(5, 15), QColor(Qt::white));
}

// With true the start colour is at the top and rows are uniform, so columns 0 and 99 match on row
// 40. With false the gradient runs from left to right. Each fill covers the whole unfilled image.
TEST(GradientFillRect, StartColourAtTopOrLeft)
{
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    uClientCommon::GradientFillRect(painter, image.rect(), Qt::black, Qt::white, true);
    EXPECT_LT(image.pixelColor(50, 0).red(), 5);
    EXPECT_GT(image.pixelColor(50, 99).red(), 245);
    EXPECT_EQ(image.pixelColor(0, 40), image.pixelColor(99, 40));
    uClientCommon::GradientFillRect(painter, image.rect(), Qt::black, Qt::white, false);
    EXPECT_LT(image.pixelColor(0, 50).red(), 5);
    EXPECT_GT(image.pixelColor(99, 50).red(), 245);
}

} // namespace

#include "test_ufrmBase.moc"
