/*
 * Tests two layers that reach a form's parts by name. Components finds a window's owned widgets
 * and actions by object name, ignoring ASCII letter case and stopping at windows marked as
 * embedded. PropertyAdapter reads and writes named properties through a TPropertyTarget: for the
 * program's own classes it goes by their Q_PROPERTY declarations, for Qt classes only by what a
 * table lists, under names such as Caption, and RegisterProperty adds to that table. Refused
 * writes throw Exception and leave the object unchanged.
 */
#include "Components.h"
#include "Exception.h"
#include "PropertyAdapter.h"
#include "PropertyTables.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One of our own classes: publishes its Q_PROPERTYs without a table.
class TDigits : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int WordHeight READ WordHeight WRITE SetWordHeight)
    Q_PROPERTY(QString Version READ Version)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)

public:
    using QWidget::QWidget;
    // Plain accessors, so a value read back shows the adapter went through the Q_PROPERTY's READ
    // or WRITE.
    QString Text() const { return FText; }
    void SetText(const QString &value) { FText = value; }
    int WordHeight() const { return FWordHeight; }
    void SetWordHeight(int value) { FWordHeight = value; }
    // Version has no WRITE, so the adapter must report it read-only and refuse to set it.
    QString Version() const { return QStringLiteral("1.0"); }
    QColor BackColor() const { return FBackColor; }
    void SetBackColor(const QColor &value) { FBackColor = value; }

private:
    QString FText;
    int FWordHeight = 30;
    // Starts black; a test writes 0x0000FF and expects red, so the adapter takes colours as
    // integers with red in the lowest byte.
    QColor FBackColor = Qt::black;
};

// A window with components on several levels and an embedded window.
class ComponentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setObjectName(QStringLiteral("frmTest"));
        // Builds a label inside a nested panel, an action on the window, a menu item under a menu
        // bar's pop-up and an embedded window holding its own label, so lookups cross each kind of
        // nesting.
        auto *panel = new QWidget(&window);
        panel->setObjectName(QStringLiteral("pnlTop"));
        label = new QLabel(QStringLiteral("Speed"), panel);
        label->setObjectName(QStringLiteral("lblSpeed"));
        action = new QAction(QStringLiteral("&Open"), &window);
        action->setObjectName(QStringLiteral("actOpen"));
        auto *bar = new QMenuBar(&window);
        auto *menu = bar->addMenu(QStringLiteral("&File"));
        menu->setObjectName(QStringLiteral("mniFile"));
        item = menu->addAction(QStringLiteral("Open"));
        item->setObjectName(QStringLiteral("mniOpen"));
        embedded = new QWidget(&window);
        embedded->setObjectName(QStringLiteral("frmEmbedded"));
        // Marked as a window, frmEmbedded is itself found from the outer window, but its children
        // belong to it, not to frmTest.
        Components::MarkAsWindow(embedded);
        inner = new QLabel(embedded);
        inner->setObjectName(QStringLiteral("lblInner"));
    }

    QWidget window;
    QLabel *label = nullptr;
    QAction *action = nullptr;
    QAction *item = nullptr;
    QWidget *embedded = nullptr;
    QLabel *inner = nullptr;
};

TEST_F(ComponentsTest, FindsOwnedComponentsIgnoringAsciiCase)
{
    EXPECT_EQ(Components::FindComponent(&window, QStringLiteral("LBLSPEED")), label);
    EXPECT_EQ(Components::FindComponent(&window, QStringLiteral("actopen")), action);
    EXPECT_EQ(Components::FindComponent(&window, QStringLiteral("MniOpen")), item);
    EXPECT_EQ(Components::FindComponent(&window, QStringLiteral("frmEmbedded")), embedded);
    // An empty name and a name that only starts like an existing one both find nothing: the whole
    // name must match.
    EXPECT_EQ(Components::FindComponent(&window, QString()), nullptr);
    EXPECT_EQ(Components::FindComponent(&window, QStringLiteral("lblSpeedX")), nullptr);
}

TEST_F(ComponentsTest, EmbeddedWindowKeepsItsComponentsToItself)
{
    // Lookups from the outer window stop at the embedded window, while a lookup from the embedded
    // one finds its label in any case.
    EXPECT_EQ(Components::FindComponent(&window, QStringLiteral("lblInner")), nullptr);
    EXPECT_EQ(Components::FindComponent(embedded, QStringLiteral("lblinner")), inner);
    EXPECT_EQ(Components::Owner(inner), embedded);
    EXPECT_EQ(Components::Owner(label), &window);
    EXPECT_EQ(Components::Owner(item), &window); // through its pop-up menu
    EXPECT_FALSE(Components::OwnedComponents(&window).contains(inner));
    EXPECT_TRUE(Components::OwnedComponents(&window).contains(embedded));
}

TEST_F(ComponentsTest, RenamingToANameTheWindowAlreadyHasIsRefused)
{
    // A rename goes through the Name property and is checked against the names the owner window
    // holds, ignoring case: ACTOPEN clashes with actOpen, so it throws and the label keeps
    // lblSpeed.
    const TPropertyTarget target = PropertyAdapter::Target(label);
    EXPECT_THROW(PropertyAdapter::SetValue(target, QStringLiteral("Name"), QStringLiteral("ACTOPEN")),
                 Exception);
    EXPECT_EQ(label->objectName(), QStringLiteral("lblSpeed"));
    // Its own name in other letter case, or a name used only inside an
    // embedded window, is free.
    PropertyAdapter::SetValue(target, QStringLiteral("Name"), QStringLiteral("LblSpeed"));
    EXPECT_EQ(label->objectName(), QStringLiteral("LblSpeed"));
    PropertyAdapter::SetValue(target, QStringLiteral("Name"), QStringLiteral("lblInner"));
    EXPECT_EQ(label->objectName(), QStringLiteral("lblInner"));
}

TEST(ComponentNames, OnlyAsciiLettersFoldCase)
{
    EXPECT_TRUE(Components::SameName(QStringLiteral("btnClose"), QStringLiteral("BTNclose")));
    // Letters outside ASCII are compared as they are, so Ä and ä differ; names must also match in
    // length.
    EXPECT_FALSE(Components::SameName(QStringLiteral("btnÄ"), QStringLiteral("btnä")));
    EXPECT_FALSE(Components::SameName(QStringLiteral("btn"), QStringLiteral("btn1")));
}

struct LookupCase
{
    const char *name;
    TPropertyKind kind;
    bool readOnly;
};

// Lets gtest print each case by its property name.
void PrintTo(const LookupCase &c, std::ostream *os)
{
    *os << c.name;
}

class PropertyLookupTest : public ::testing::TestWithParam<LookupCase>
{
};

// Names are given in mixed case; text, WordHeight, Version and BackColor are TDigits' own
// Q_PROPERTYs, while hint, Font, visible, Left, Name and tag must be found further up its class
// chain.
TEST_P(PropertyLookupTest, FindsPropertyAlongClassChainIgnoringCase)
{
    TDigits digits;
    const auto info = PropertyAdapter::FindProperty(PropertyAdapter::Target(&digits), GetParam().name);
    ASSERT_TRUE(info.has_value()) << GetParam().name;
    EXPECT_EQ(info->kind, GetParam().kind) << GetParam().name;
    // Version has no WRITE, and Font is expected to be read-only as a whole, being reached as an
    // object whose parts are set.
    EXPECT_EQ(info->IsReadOnly(), GetParam().readOnly) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(OwnAndInherited, PropertyLookupTest,
                         ::testing::Values(LookupCase{"text", TPropertyKind::Text, false},
                                           LookupCase{"WORDHEIGHT", TPropertyKind::Number, false},
                                           LookupCase{"Version", TPropertyKind::Text, true},
                                           LookupCase{"BackColor", TPropertyKind::Number, false},
                                           LookupCase{"hint", TPropertyKind::Text, false},
                                           LookupCase{"Font", TPropertyKind::Object, true},
                                           LookupCase{"visible", TPropertyKind::Truth, false},
                                           LookupCase{"Left", TPropertyKind::Number, false},
                                           LookupCase{"Name", TPropertyKind::Text, false},
                                           LookupCase{"tag", TPropertyKind::Number, false}));

TEST(PropertyAdapter, QtClassesPublishOnlyTheirTables)
{
    QLabel label;
    const TPropertyTarget target = PropertyAdapter::Target(&label);
    // Caption is listed for QLabel, while windowTitle, a Qt property of every widget, stays hidden
    // because the table does not list it.
    EXPECT_TRUE(PropertyAdapter::FindProperty(target, QStringLiteral("Caption")).has_value());
    // Qt's own property "text" of a label is not one of the designed ones.
    EXPECT_FALSE(PropertyAdapter::FindProperty(target, QStringLiteral("Text")).has_value());
    EXPECT_FALSE(PropertyAdapter::FindProperty(target, QStringLiteral("windowTitle")).has_value());
    QLineEdit edit;
    // Tables are per class: QLineEdit has no Caption, and its text is written as Text in the next
    // test.
    EXPECT_FALSE(PropertyAdapter::FindProperty(PropertyAdapter::Target(&edit), QStringLiteral("Caption")));
}

TEST(PropertyAdapter, WritesTextsOfStandardControls)
{
    QWidget window;
    QLabel label(&window);
    QPushButton button(&window);
    QLineEdit edit(&window);
    QAction action(&window);
    QMenu menu(&window);
    // Names match in any case (caption, Caption, TEXT), and each property lands on the setter the
    // class uses: a label's or button's text, an action's text and tool tip, a menu's title.
    PropertyAdapter::SetValue(PropertyAdapter::Target(&label), QStringLiteral("caption"),
                              QStringLiteral("L"));
    PropertyAdapter::SetValue(PropertyAdapter::Target(&button), QStringLiteral("Caption"),
                              QStringLiteral("B"));
    PropertyAdapter::SetValue(PropertyAdapter::Target(&edit), QStringLiteral("TEXT"), QStringLiteral("E"));
    PropertyAdapter::SetValue(PropertyAdapter::Target(&action), QStringLiteral("Caption"),
                              QStringLiteral("A"));
    PropertyAdapter::SetValue(PropertyAdapter::Target(&action), QStringLiteral("Hint"), QStringLiteral("H"));
    PropertyAdapter::SetValue(PropertyAdapter::Target(&menu), QStringLiteral("Caption"), QStringLiteral("M"));
    EXPECT_EQ(label.text(), QStringLiteral("L"));
    EXPECT_EQ(button.text(), QStringLiteral("B"));
    EXPECT_EQ(edit.text(), QStringLiteral("E"));
    EXPECT_EQ(action.text(), QStringLiteral("A"));
    EXPECT_EQ(action.toolTip(), QStringLiteral("H"));
    EXPECT_EQ(menu.title(), QStringLiteral("M"));
}

TEST(PropertyAdapter, FontIsAnObjectWithNameSizeHeightAndCharset)
{
    QLabel label;
    const TPropertyTarget font
        = PropertyAdapter::GetObject(PropertyAdapter::Target(&label), QStringLiteral("font"));
    ASSERT_TRUE(font.IsValid());
    EXPECT_FALSE(font.IsComponent());
    EXPECT_EQ(PropertyAdapter::GetValue(font, QStringLiteral("Charset")).toInt(), 1);
    PropertyAdapter::SetValue(font, QStringLiteral("Name"), QStringLiteral("DejaVu Serif"));
    PropertyAdapter::SetValue(font, QStringLiteral("Charset"), 134);
    // A negative Height is a pixel size, so -11 gives 11 pixels. The expected numbers match 72
    // points to 96 pixels: 11 × 72 / 96 = 8.25, read back as Size 8; Size 12 gives 12 × 96 / 72 =
    // 16 pixels, read back as Height -16.
    PropertyAdapter::SetValue(font, QStringLiteral("Height"), -11);
    EXPECT_EQ(label.font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(label.font().pixelSize(), 11);
    // QFont has no charset, so the value written is read back per control through
    // PropertyTables::FontCharset.
    EXPECT_EQ(PropertyTables::FontCharset(&label), 134);
    EXPECT_EQ(PropertyAdapter::GetValue(font, QStringLiteral("Size")).toInt(), 8);
    PropertyAdapter::SetValue(font, QStringLiteral("Size"), 12);
    EXPECT_EQ(label.font().pointSize(), 12);
    EXPECT_EQ(PropertyAdapter::GetValue(font, QStringLiteral("Height")).toInt(), -16);
}

TEST(PropertyAdapter, OwnPropertiesReadAndWriteThroughTheirAccessors)
{
    TDigits digits;
    const TPropertyTarget target = PropertyAdapter::Target(&digits);
    PropertyAdapter::SetValue(target, QStringLiteral("Text"), QStringLiteral("12.5"));
    PropertyAdapter::SetValue(target, QStringLiteral("WordHeight"), 48);
    PropertyAdapter::SetValue(target, QStringLiteral("BackColor"), 0x0000FF); // red
    EXPECT_EQ(digits.Text(), QStringLiteral("12.5"));
    EXPECT_EQ(digits.WordHeight(), 48);
    EXPECT_EQ(digits.BackColor(), QColor(Qt::red));
    // Read back, the colour gives the same integer, so the conversion works both ways.
    EXPECT_EQ(PropertyAdapter::GetValue(target, QStringLiteral("backcolor")).toInt(), 0x0000FF);
}

TEST(PropertyAdapter, RefusedWritesThrowAndChangeNothing)
{
    TDigits digits;
    const TPropertyTarget target = PropertyAdapter::Target(&digits);
    // Each refusal has its own cause: Version is read-only, Missing does not exist, abc is not a
    // number for Left, and a name with spaces is not a valid component name.
    EXPECT_THROW(PropertyAdapter::SetValue(target, QStringLiteral("Version"), QStringLiteral("2")),
                 Exception);
    EXPECT_THROW(PropertyAdapter::SetValue(target, QStringLiteral("Missing"), QStringLiteral("x")),
                 Exception);
    EXPECT_THROW(PropertyAdapter::SetValue(target, QStringLiteral("Left"), QStringLiteral("abc")), Exception);
    EXPECT_THROW(PropertyAdapter::SetValue(target, QStringLiteral("Name"), QStringLiteral("not a name")),
                 Exception);
    // After the throws the name is still empty and x still 0, so refused writes changed nothing.
    EXPECT_EQ(digits.objectName(), QString());
    EXPECT_EQ(digits.x(), 0);
    EXPECT_THROW(PropertyAdapter::SetValue(TPropertyTarget{}, QStringLiteral("Text"), QStringLiteral("x")),
                 Exception);
}

TEST(PropertyAdapter, RegisteredPropertyExtendsAQtClass)
{
    TPropertyInfo info;
    info.name = QStringLiteral("Caption");
    info.kind = TPropertyKind::Text;
    // Stores its value in a dynamic Qt property, testCaption, so the test can see that the write
    // reached the registered function.
    info.read = [](QObject *o) { return o->property("testCaption"); };
    info.write = [](QObject *o, const QVariant &v) { o->setProperty("testCaption", v); };
    // Registered under the class name QFrame; the frame below is matched by that name, and caption
    // in lower case reaches the registered write.
    PropertyAdapter::RegisterProperty(QStringLiteral("QFrame"), info);
    QFrame frame;
    PropertyAdapter::SetValue(PropertyAdapter::Target(&frame), QStringLiteral("caption"),
                              QStringLiteral("Sheet"));
    EXPECT_EQ(frame.property("testCaption").toString(), QStringLiteral("Sheet"));
}

} // namespace

#include "test_PropertyAdapter.moc"
