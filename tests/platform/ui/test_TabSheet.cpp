/*
 * Checks that a TTabSheet's caption is the text of its tab in whatever QTabWidget it is set on. A
 * caption set before attaching carries over, and a page added directly by the tab widget reports
 * that tab's text. Detaching removes the tab, while the window stays the sheet's parent.
 */
#include "TabSheet.h"

#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

TEST(TabSheet, CaptionIsTheTextOfItsTab)
{
    QWidget window;
    auto *pages = new QTabWidget(&window);
    auto *other = new TTabSheet(&window);
    other->SetCaption(QStringLiteral("Miscellaneous Option"));
    EXPECT_EQ(other->PageControl(), nullptr);
    EXPECT_EQ(other->PageIndex(), -1);

    other->SetPageControl(pages);
    auto *device = new TTabSheet(&window);
    device->SetPageControl(pages);
    device->SetCaption(QStringLiteral("Device"));
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Miscellaneous Option"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Device"));
    EXPECT_EQ(device->PageIndex(), 1);

    // A page added with a text of its own shows it as its caption.
    auto *module = new TTabSheet;
    pages->addTab(module, QStringLiteral("Real time measure"));
    EXPECT_EQ(module->Caption(), QStringLiteral("Real time measure"));

    other->SetPageControl(nullptr);
    EXPECT_EQ(pages->count(), 2);
    EXPECT_EQ(other->parentWidget(), &window); // still freed with the window
    // Removing the first page moves device from index 1 to 0.
    EXPECT_EQ(device->PageIndex(), 0);
    // Deleting a sheet takes its tab away as well.
    delete device;
    EXPECT_EQ(pages->count(), 1);
}

} // namespace
