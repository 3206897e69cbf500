/*
 * Checks AlignHelper, which lays out a parent's children by align and anchor settings. Top and
 * bottom controls take the full width, left and right controls take the height left between them,
 * and client controls fill the rest. Auto-sized controls take their sizeHint on their aligned
 * side. Anchored controls keep their distance to the parent edges they are anchored to when the
 * parent resizes.
 */
#include "AlignHelper.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A control whose wanted size changes, as a tool bar's does with its buttons.
class THintedControl : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return hint; }
    void SetHint(const QSize &value)
    {
        hint = value;
        // updateGeometry posts a layout request, so the test must process events before the helper
        // applies the new hint.
        updateGeometry();
    }
    QSize hint{40, 24};
};

// Each child starts at an arbitrary geometry, so the test shows the helper replaces it.
QWidget *Child(QWidget *parent, const QRect &geometry)
{
    auto *child = new QWidget(parent);
    child->setGeometry(geometry);
    child->show();
    return child;
}

TEST(AlignHelper, AlignedControlsTakeEdgesAndClientGetsTheRest)
{
    QWidget parent;
    parent.resize(400, 300);
    QWidget *top = Child(&parent, {5, 5, 50, 40});
    QWidget *bottom = Child(&parent, {5, 5, 50, 30});
    QWidget *left = Child(&parent, {5, 5, 100, 10});
    QWidget *right = Child(&parent, {5, 5, 60, 10});
    QWidget *client = Child(&parent, {5, 5, 10, 10});
    AlignHelper::SetAlign(top, alTop);
    AlignHelper::SetAlign(bottom, alBottom);
    AlignHelper::SetAlign(left, alLeft);
    AlignHelper::SetAlign(right, alRight);
    AlignHelper::SetAlign(client, alClient);

    // For 400×300, top takes 40 rows and bottom takes 30 from y 270. Left and right span y 40 to
    // 270, which is 230 high, and right sits at 400 - 60 = 340. The client gets x 100 to 340,
    // which is 240 wide.
    EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 40));
    EXPECT_EQ(bottom->geometry(), QRect(0, 270, 400, 30));
    EXPECT_EQ(left->geometry(), QRect(0, 40, 100, 230));
    EXPECT_EQ(right->geometry(), QRect(340, 40, 60, 230));
    EXPECT_EQ(client->geometry(), QRect(100, 40, 240, 230));

    parent.show();
    // After growing to 500×400, the client gains 100 in both width and height, while the edge
    // controls keep their own heights or widths.
    parent.resize(500, 400);
    EXPECT_EQ(client->geometry(), QRect(100, 40, 340, 330));
    EXPECT_EQ(bottom->geometry(), QRect(0, 370, 500, 30));

    // A hidden aligned control gives its room back.
    top->hide();
    // With top hidden, left, right and client start at y 0 and are 400 - 30 = 370 high.
    EXPECT_EQ(client->geometry(), QRect(100, 0, 340, 370));
}

// Client controls do not share the room: each of them gets the whole remaining area.
TEST(AlignHelper, SeveralClientControlsLieOnTopOfEachOther)
{
    QWidget parent;
    parent.resize(200, 100);
    QWidget *first = Child(&parent, {});
    QWidget *second = Child(&parent, {});
    AlignHelper::SetAlign(first, alClient);
    AlignHelper::SetAlign(second, alClient);
    EXPECT_EQ(first->geometry(), QRect(0, 0, 200, 100));
    EXPECT_EQ(second->geometry(), QRect(0, 0, 200, 100));
}

TEST(AlignHelper, AutoSizedControlsTakeTheSizeTheyAskFor)
{
    QWidget parent;
    parent.resize(300, 200);
    auto *bar = new THintedControl(&parent);
    auto *side = new THintedControl(&parent);
    QWidget *client = Child(&parent, {});
    AlignHelper::SetAutoSize(bar, true);
    AlignHelper::SetAlign(bar, alTop);
    AlignHelper::SetAutoSize(side, true);
    AlignHelper::SetAlign(side, alLeft);
    AlignHelper::SetAlign(client, alClient);
    parent.show();
    // The bar takes its hinted height of 24 across the full width. The side takes its hinted width
    // of 40 and the 176 rows left below the bar.
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 300, 24));
    EXPECT_EQ(side->geometry(), QRect(0, 24, 40, 176));

    bar->SetHint(QSize(40, 50));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 300, 50));
    EXPECT_EQ(client->geometry(), QRect(40, 50, 260, 150));
    // With auto size off, a plain resize sets the bar's height, and the client starts below it at
    // y 30.
    AlignHelper::SetAutoSize(bar, false);
    bar->resize(300, 30);
    EXPECT_EQ(client->geometry(), QRect(40, 30, 260, 170));
}

TEST(AlignHelper, AnchoredControlsKeepTheirDistanceToAnchoredEdges)
{
    QWidget parent;
    parent.resize(300, 200);
    QWidget *button = Child(&parent, {220, 160, 70, 30});
    QWidget *edit = Child(&parent, {10, 10, 280, 20});
    QWidget *fixed = Child(&parent, {10, 50, 50, 20});
    AlignHelper::SetAnchors(button, akRight | akBottom);
    AlignHelper::SetAnchors(edit, akLeft | akTop | akRight);
    // A control given no anchors reports left and top.
    EXPECT_EQ(AlignHelper::Anchors(fixed), akLeft | akTop);

    parent.show();
    parent.resize(400, 260);
    // The parent grew by 100×60. The button anchored right and bottom moves by that much, the edit
    // anchored left and right stretches by 100, and the default-anchored control stays put.
    EXPECT_EQ(button->geometry(), QRect(320, 220, 70, 30));
    EXPECT_EQ(edit->geometry(), QRect(10, 10, 380, 20));
    EXPECT_EQ(fixed->geometry(), QRect(10, 50, 50, 20));
}

} // namespace
