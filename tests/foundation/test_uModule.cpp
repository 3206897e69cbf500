/*
 * Tests the module descriptor: how its init parameter text fills title, description, category,
 * category class and image index, and how it owns, frees, tracks and shows the window assigned to
 * it. Windows are made through the form factory and watched with QPointer, which turns null once a
 * window is destroyed. Each test can therefore tell whether the descriptor freed a window, kept
 * it, or let it go when something else freed it. A window that throws while being destroyed checks
 * that an owning descriptor still frees it, and that replacing it passes the error on.
 */
#include "Exception.h"
#include "uModule.h"
#include "ufrmBusiness.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// A window whose destruction fails, as one does when writing its options
// back to an unwritable "Config.ini".
class TfrmFailingDestroy : public TfrmBusiness
{
    Q_OBJECT

public:
    using TfrmBusiness::TfrmBusiness;

protected:
    // The base class's destroy handling runs before the exception is thrown, so it is already done
    // when the error leaves.
    void FormDestroy(QObject *sender) override
    {
        TfrmBusiness::FormDestroy(sender);
        throw Exception(QStringLiteral("Unable to write to Config.ini"));
    }
};

// A parameter text, and the fields expected after applying it to a descriptor preset to T, D, C,
// CC and 3.
struct ParamsCase
{
    const char *params;
    const char *title;
    const char *desc;
    const char *category;
    const char *categoryClass;
    int imageIndex;
};

void PrintTo(const ParamsCase &c, std::ostream *os)
{
    *os << "\"" << c.params << "\"";
}

class InitParamsTest : public ::testing::TestWithParam<ParamsCase>
{
};

// The text itself is kept verbatim in InitParams; only the fields it names change.
TEST_P(InitParamsTest, TakesNamedParametersAndKeepsTheRest)
{
    TModule module;
    module.SetTitle(QStringLiteral("T"));
    module.SetDesc(QStringLiteral("D"));
    module.SetCategory(QStringLiteral("C"));
    module.SetCategoryClass(QStringLiteral("CC"));
    module.SetImageIndex(3);
    module.SetInitParams(QString::fromUtf8(GetParam().params));
    EXPECT_EQ(module.InitParams(), QString::fromUtf8(GetParam().params));
    EXPECT_EQ(module.Title(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(module.Desc(), QString::fromUtf8(GetParam().desc));
    EXPECT_EQ(module.Category(), QString::fromUtf8(GetParam().category));
    EXPECT_EQ(module.CategoryClass(), QString::fromUtf8(GetParam().categoryClass));
    EXPECT_EQ(module.ImageIndex(), GetParam().imageIndex);
}

// Pairs split on ';', names match in any case, and unknown names are ignored. An ImageIndex that
// is not a number or has no '=' keeps 3, while a bare ModuleTitle empties the title.
INSTANTIATE_TEST_SUITE_P(Params, InitParamsTest,
                         ::testing::Values(ParamsCase{"", "T", "D", "C", "CC", 3},
                                           ParamsCase{"Other=1;x=y", "T", "D", "C", "CC", 3},
                                           ParamsCase{"imageindex=5", "T", "D", "C", "CC", 5},
                                           ParamsCase{"ImageIndex=abc", "T", "D", "C", "CC", 3},
                                           ParamsCase{"ImageIndex", "T", "D", "C", "CC", 3},
                                           ParamsCase{"ModuleTitle", "", "D", "C", "CC", 3},
                                           ParamsCase{
                                               "moduletitle=Live;MODULEDESC=Readings;ModuleCategory=Meter;"
                                               "ModuleCategoryClass=TMeter;ImageIndex=-1",
                                               "Live", "Readings", "Meter", "TMeter", -1}));

// A new descriptor owns its window by default, has image index -1 and no window; Show without a
// window must not fail.
TEST(Module, DefaultsAfterConstruction)
{
    TModule module;
    EXPECT_TRUE(module.AutoFreeModule());
    EXPECT_EQ(module.ImageIndex(), -1);
    EXPECT_EQ(module.ZOrder(), 0);
    EXPECT_EQ(module.Module(), nullptr);
    EXPECT_TRUE(module.Name().isEmpty() && module.Title().isEmpty() && module.InitParams().isEmpty());
    module.Show(); // no window: nothing happens
}

// A second parameter text changes only Desc; Title and ImageIndex from the first call stay.
TEST(Module, SecondParameterTextKeepsWhatItDoesNotName)
{
    TModule module;
    module.SetInitParams(QStringLiteral("ModuleTitle=Import;ImageIndex=2"));
    module.SetInitParams(QStringLiteral("ModuleDesc=Records"));
    EXPECT_EQ(module.Title(), QStringLiteral("Import"));
    EXPECT_EQ(module.ImageIndex(), 2);
    EXPECT_EQ(module.Desc(), QStringLiteral("Records"));
}

// Assigning the same window again keeps it alive; assigning another window frees the old one at
// once, and destroying the descriptor frees the current one.
TEST(Module, OwningDescriptorFreesItsWindowExactlyOnce)
{
    QPointer<TfrmBusiness> first = TfrmBase::Create<TfrmBusiness>(nullptr, nullptr);
    QPointer<TfrmBusiness> second = TfrmBase::Create<TfrmBusiness>(nullptr, nullptr);
    {
        TModule module;
        module.SetModule(first);
        module.SetModule(first); // the same window again stays
        EXPECT_FALSE(first.isNull());
        module.SetModule(second);
        EXPECT_TRUE(first.isNull());
        EXPECT_EQ(module.Module(), second.data());
    }
    EXPECT_TRUE(second.isNull());
}

// With AutoFreeModule false, neither clearing, reassigning nor destroying the descriptor frees the
// window, so the test frees it itself.
TEST(Module, NonOwningDescriptorLetsItsWindowLive)
{
    QPointer<TfrmBusiness> window = TfrmBase::Create<TfrmBusiness>(nullptr, nullptr);
    {
        TModule module;
        module.SetAutoFreeModule(false);
        module.SetModule(window);
        module.SetModule(nullptr);
        module.SetModule(window);
    }
    ASSERT_FALSE(window.isNull());
    window->Free();
}

// The window goes with the sheet that owns it. The descriptor notices and reports no window, so
// its own destruction afterwards has nothing left to free.
TEST(Module, WindowFreedElsewhereIsNotFreedAgain)
{
    QWidget sheet;
    TModule module;
    module.SetModule(TfrmBase::Create<TfrmBusiness>(&sheet, &sheet));
    FormFactory::FreeOwnedForms(&sheet); // the sheet goes first, with its window
    EXPECT_EQ(module.Module(), nullptr);
}

// Destroying the descriptor swallows the error and the window is still gone. Clearing it with
// SetModule(nullptr) lets the error through, yet the descriptor no longer holds the window.
TEST(Module, WindowWhoseDestructionFailsIsStillFreedWithItsDescriptor)
{
    QPointer<TfrmBusiness> window = TfrmBase::Create<TfrmFailingDestroy>(nullptr, nullptr);
    {
        TModule module;
        module.SetModule(window);
    } // must neither crash nor keep the window
    EXPECT_TRUE(window.isNull());

    // Replacing it is a user action: the error reaches the caller.
    TModule module;
    module.SetModule(TfrmBase::Create<TfrmFailingDestroy>(nullptr, nullptr));
    EXPECT_THROW(module.SetModule(nullptr), Exception);
    EXPECT_EQ(module.Module(), nullptr);
}

// module is declared after sheet, so it is destroyed first and frees below before the sheet goes;
// above is freed by hand.
TEST(Module, ShowMakesTheWindowVisibleInFront)
{
    QWidget sheet;
    sheet.show();
    TModule module;
    TfrmBusiness *below = TfrmBase::Create<TfrmBusiness>(&sheet, &sheet);
    TfrmBusiness *above = TfrmBase::Create<TfrmBusiness>(&sheet, &sheet);
    module.SetModule(below);
    below->hide();
    module.Show();
    EXPECT_TRUE(below->isVisible());
    EXPECT_EQ(sheet.children().last(), below); // raised: last in stacking order
    above->Free();
}

} // namespace

#include "test_uModule.moc"
