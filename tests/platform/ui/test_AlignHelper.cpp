#include "AlignHelper.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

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

    EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 40));
    EXPECT_EQ(bottom->geometry(), QRect(0, 270, 400, 30));
    EXPECT_EQ(left->geometry(), QRect(0, 40, 100, 230));
    EXPECT_EQ(right->geometry(), QRect(340, 40, 60, 230));
    EXPECT_EQ(client->geometry(), QRect(100, 40, 240, 230));

    parent.show();
    parent.resize(500, 400);
    EXPECT_EQ(client->geometry(), QRect(100, 40, 340, 330));
    EXPECT_EQ(bottom->geometry(), QRect(0, 370, 500, 30));

    // A hidden aligned control gives its room back.
    top->hide();
    EXPECT_EQ(client->geometry(), QRect(100, 0, 340, 370));
}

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

TEST(AlignHelper, AnchoredControlsKeepTheirDistanceToAnchoredEdges)
{
    QWidget parent;
    parent.resize(300, 200);
    QWidget *button = Child(&parent, {220, 160, 70, 30});
    QWidget *edit = Child(&parent, {10, 10, 280, 20});
    QWidget *fixed = Child(&parent, {10, 50, 50, 20});
    AlignHelper::SetAnchors(button, akRight | akBottom);
    AlignHelper::SetAnchors(edit, akLeft | akTop | akRight);
    EXPECT_EQ(AlignHelper::Anchors(fixed), akLeft | akTop);

    parent.show();
    parent.resize(400, 260);
    EXPECT_EQ(button->geometry(), QRect(320, 220, 70, 30));
    EXPECT_EQ(edit->geometry(), QRect(10, 10, 380, 20));
    EXPECT_EQ(fixed->geometry(), QRect(10, 50, 50, 20));
}

} // namespace
