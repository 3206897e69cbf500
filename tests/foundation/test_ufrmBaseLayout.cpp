/*
 * Tests the layout of business windows. Child widgets are given alignments and auto-size through
 * AlignHelper, and the tests check the geometry the window gives them after it is shown and
 * resized. The status bar test paints one panel through SetOnDrawPanel and grabs the bar as an
 * image. The splitter tests send synthetic mouse drags and compare the resized panel and the
 * docked window that takes the remaining space.
 */
#include "Splitter.h"
#include "StatusBar.h"
#include "ufrmBusiness.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// The main window's frame: menu bar and tool bar at the top, a status bar
// of three panels (the first drawn by the window) at the bottom, and the
// client panel in between.
class TfrmFrameProbe : public TfrmBusiness
{
    Q_OBJECT

public:
    // The menu bar and tool bar are both top-aligned with auto-size, and the test expects the tool
    // bar right under the menu. The status bar is aligned to the bottom and the client panel takes
    // what is left.
    explicit TfrmFrameProbe(QWidget *owner = nullptr) : TfrmBusiness(owner)
    {
        resize(800, 600);
        menu = new QMenuBar(this);
        menu->setObjectName(QStringLiteral("MainMenu"));
        QMenu *file = menu->addMenu(QStringLiteral("&File"));
        file->setObjectName(QStringLiteral("mniFile"));
        exit = file->addAction(QStringLiteral("E&xit"));
        exit->setObjectName(QStringLiteral("N13"));
        AlignHelper::SetAutoSize(menu, true);
        AlignHelper::SetAlign(menu, alTop);

        tools = new QToolBar(this);
        tools->setObjectName(QStringLiteral("ToolBar1"));
        tools->setMovable(false);
        tools->addAction(exit);
        AlignHelper::SetAutoSize(tools, true);
        AlignHelper::SetAlign(tools, alTop);

        status = new TStatusBar(this);
        status->setObjectName(QStringLiteral("StatusBar"));
        status->AddPanel(250, psOwnerDraw);
        status->AddPanel(150);
        status->AddPanel(300);
        // Records which panel it was asked to draw. It fills the panel inset by 5 pixels
        // horizontally and 4 vertically in red, then draws the panel's text. Only panel 0 is
        // owner-drawn, so only index 0 should be recorded.
        status->SetOnDrawPanel([this](TStatusBar *bar, int panel, const QRect &rect, QPainter &painter) {
            drawnPanels << panel;
            painter.setPen(QColor(0xFF, 0, 0));
            painter.setClipRect(rect);
            painter.fillRect(rect.adjusted(5, 4, -5, -4), painter.pen().color());
            painter.drawText(rect.adjusted(5, 0, 0, 0), Qt::AlignVCenter, bar->PanelText(panel));
        });
        AlignHelper::SetAlign(status, alBottom);

        client = new QWidget(this);
        client->setObjectName(QStringLiteral("pnlClient"));
        AlignHelper::SetAlign(client, alClient);
    }

    QMenuBar *menu;
    QAction *exit;
    QToolBar *tools;
    TStatusBar *status;
    QWidget *client;
    QList<int> drawnPanels;
};

// The status bar is 19 pixels tall, so on the 800x600 window the client panel's height is 600 - 19
// - menuHeight - toolHeight.
TEST(WindowFrame, MenuBarToolBarAndStatusBarFrameTheClientArea)
{
    TfrmFrameProbe *form = TfrmBase::Create<TfrmFrameProbe>(nullptr, nullptr);
    form->show();
    const int menuHeight = form->menu->sizeHint().height();
    const int toolHeight = form->tools->sizeHint().height();
    EXPECT_EQ(form->menu->geometry(), QRect(0, 0, 800, menuHeight));
    EXPECT_EQ(form->tools->geometry(), QRect(0, menuHeight, 800, toolHeight));
    EXPECT_EQ(form->status->geometry(), QRect(0, 600 - 19, 800, 19));
    EXPECT_EQ(form->client->geometry(),
              QRect(0, menuHeight + toolHeight, 800, 600 - 19 - menuHeight - toolHeight));

    // A tool bar given more buttons than fit keeps its height; one hidden
    // gives its room to the client panel.
    form->tools->hide();
    // The hidden tool bar's height goes to the client panel, which now starts right under the
    // menu.
    EXPECT_EQ(form->client->y(), menuHeight);
    form->resize(640, 480);
    EXPECT_EQ(form->status->geometry(), QRect(0, 480 - 19, 640, 19));
    // The lowercase name still finds the action named N13.
    EXPECT_TRUE(form->CallObjectMethod(QStringLiteral("n13")));
    form->Free();
}

// Panels are laid out by width: panel 0 at 0 with width 250, panel 1 at 250 with width 150, panel
// 2 at 400 with width 300. Pixel (10, 9) is inside panel 0's red inset, while (260, 9) lies in
// panel 1, which only shows text. Index 3 is one past the last panel, so setting its text throws.
TEST(WindowFrame, OwnerDrawnStatusPanelIsDrawnByTheWindowAndTheOthersShowTheirText)
{
    TfrmFrameProbe *form = TfrmBase::Create<TfrmFrameProbe>(nullptr, nullptr);
    form->status->SetPanelText(0, QStringLiteral("Disconnected"));
    form->status->SetPanelText(1, QStringLiteral("idle"));
    form->show();
    EXPECT_EQ(form->status->PanelRect(0), QRect(0, 0, 250, 19));
    EXPECT_EQ(form->status->PanelRect(2), QRect(400, 0, 300, 19));
    const QImage image = form->status->grab().toImage();
    EXPECT_EQ(form->drawnPanels, QList<int>{0});
    EXPECT_EQ(image.pixelColor(10, 9), QColor(0xFF, 0, 0));
    EXPECT_NE(image.pixelColor(260, 9), QColor(0xFF, 0, 0));
    EXPECT_THROW(form->status->SetPanelText(3, QStringLiteral("x")), std::exception);
    form->Free();
}

// A window with a left panel, a splitter and a docked window filling the rest.
class TfrmSplitProbe : public TfrmBusiness
{
    Q_OBJECT

public:
    explicit TfrmSplitProbe(QWidget *owner = nullptr) : TfrmBusiness(owner) { resize(733, 578); }
};

struct SplitCase
{
    const char *name;
    TAlign align;
    int panelSize;
    int panelMinimum;
    // Signed: negative values drag left or up.
    int drag; // along the axis, right or down
    int expectedSize;
};

void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << c.name;
}

class SplitterTest : public ::testing::TestWithParam<SplitCase>
{
};

// Sends press, move and release straight to the splitter, starting at local (1, 1) and moving by
// (dx, dy) in both local and global coordinates, so no real pointer is needed.
void Drag(QWidget *splitter, int dx, int dy)
{
    const QPointF start(1, 1);
    const QPointF global = splitter->mapToGlobal(start);
    QMouseEvent press(QEvent::MouseButtonPress, start, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(splitter, &press);
    const QPointF delta(dx, dy);
    QMouseEvent move(QEvent::MouseMove, start + delta, global + delta, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, start + delta, global + delta, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &release);
}

TEST_P(SplitterTest, DraggingTheSplitterResizesThePanelAndTheDockedWindowTakesTheRest)
{
    const SplitCase c = GetParam();
    // Left and right alignments resize the panel's width; top and bottom resize its height.
    const bool horizontal = c.align == alLeft || c.align == alRight;
    TfrmSplitProbe *form = TfrmBase::Create<TfrmSplitProbe>(nullptr, nullptr);
    auto *panel = new QWidget(form);
    panel->setObjectName(QStringLiteral("pnlLeft"));
    if (horizontal) {
        panel->resize(c.panelSize, 10);
        panel->setMinimumWidth(c.panelMinimum);
    } else {
        panel->resize(10, c.panelSize);
        panel->setMinimumHeight(c.panelMinimum);
    }
    AlignHelper::SetAlign(panel, c.align);
    auto *splitter = new TSplitter(form, c.align);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    // The splitter is made 2 pixels thick, which is the 2 in the expected view geometry below.
    if (horizontal)
        splitter->resize(2, splitter->height());
    else
        splitter->resize(splitter->width(), 2);
    // The docked view fills whatever the panel and splitter leave.
    TfrmSplitProbe *view = TfrmBase::Create<TfrmSplitProbe>(form, form);
    form->show();
    // The splitter picks the panel aligned on its side as the control it resizes.
    EXPECT_EQ(splitter->ResizedControl(), panel);

    Drag(splitter, horizontal ? c.drag : 0, horizontal ? 0 : c.drag);
    const int size = horizontal ? panel->width() : panel->height();
    EXPECT_EQ(size, c.expectedSize);
    const int total = horizontal ? 733 : 578;
    QRect expectedView(0, 0, 733, 578);
    // For alLeft with size 330 the view starts at x = 332. QRect's right and bottom are inclusive,
    // so for alRight with size 370 the right edge is 733 - 370 - 2 - 1 = 360.
    switch (c.align) {
    case alLeft:
        expectedView.setLeft(size + 2);
        break;
    case alRight:
        expectedView.setRight(total - size - 2 - 1);
        break;
    case alTop:
        expectedView.setTop(size + 2);
        break;
    default:
        expectedView.setBottom(total - size - 2 - 1);
        break;
    }
    EXPECT_EQ(view->geometry(), expectedView);
    form->Free();
}

// The panel's minimum stops shrinking, and growing stops where 30 pixels remain for the rest: 733
// - 2 - 30 = 701. A top panel with minimum 0 is still held at 30. A right or bottom panel grows
// when dragged left or up.
INSTANTIATE_TEST_SUITE_P(
        Drags, SplitterTest,
        ::testing::Values(SplitCase{"left panel wider", alLeft, 280, 229, 50, 330},
                          SplitCase{"left panel held at its minimum", alLeft, 280, 229, -200, 229},
                          SplitCase{"client area keeps the least size", alLeft, 280, 229, 1000, 733 - 2 - 30},
                          SplitCase{"right panel wider to the left", alRight, 330, 330, -40, 370},
                          SplitCase{"right panel held at its minimum", alRight, 330, 330, 40, 330},
                          SplitCase{"top chart taller", alTop, 235, 0, 20, 255},
                          SplitCase{"top chart held at the splitter's least size", alTop, 235, 0, -300, 30},
                          SplitCase{"bottom panel taller", alBottom, 100, 0, -25, 125}));

// A splitter made without an alignment sits right after the left panel, 3 pixels wide and full
// height. When the panel grows from 280 to 300, the splitter moves to 300 and the view then starts
// at 303.
TEST(Splitter, ResizedAlignedControlMovesTheControlsAlignedAfterIt)
{
    TfrmSplitProbe *form = TfrmBase::Create<TfrmSplitProbe>(nullptr, nullptr);
    auto *panel = new QWidget(form);
    panel->resize(280, 10);
    AlignHelper::SetAlign(panel, alLeft);
    auto *splitter = new TSplitter(form);
    TfrmSplitProbe *view = TfrmBase::Create<TfrmSplitProbe>(form, form);
    form->show();
    EXPECT_EQ(splitter->geometry(), QRect(280, 0, 3, 578));
    panel->resize(300, 10);
    EXPECT_EQ(splitter->geometry(), QRect(300, 0, 3, 578));
    EXPECT_EQ(view->geometry(), QRect(303, 0, 733 - 303, 578));
    form->Free();
}

} // namespace

#include "test_ufrmBaseLayout.moc"
