/*
 * Tests TfrmBaseDataView, a data window whose base methods are neutral and whose options are saved
 * to a Config.ini file. The fixture points ProcessPaths at a path inside a temporary directory, so
 * each test's Config.ini lands there and is checked there, and TearDown clears the override again.
 */
#include "ProcessPaths.h"
#include "uOption.h"
#include "ufrmBaseDataView.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Overrides GetBusy so the test can show that CheckBusy reports the derived class's state.
class TBusyView : public TfrmBaseDataView
{
    Q_OBJECT

public:
    using TfrmBaseDataView::TfrmBaseDataView;
    bool busy = true;

protected:
    bool GetBusy() const override { return busy; }
};

class DataWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Only the directory of this path matters to the tests, which expect Config.ini next to
        // it.
        ProcessPaths::SetExecutableFileForTesting(dir.path() + QStringLiteral("/quorvel"));
    }
    void TearDown() override { ProcessPaths::SetExecutableFileForTesting(QString()); }

    QString ConfigFile() const { return dir.path() + QStringLiteral("/Config.ini"); }

    QTemporaryDir dir;
};

// The base view is disconnected, idle and empty. Saving and exporting return empty strings, and
// clearing and printing must simply return.
TEST_F(DataWindow, BaseWindowIsNeutral)
{
    TfrmBaseDataView *view = TfrmBase::Create<TfrmBaseDataView>(nullptr, nullptr);
    EXPECT_EQ(view->Caption(), QStringLiteral("Base data view"));
    EXPECT_FALSE(view->Connected());
    EXPECT_FALSE(view->Busy());
    EXPECT_TRUE(view->IsEmpty());
    EXPECT_FALSE(view->CheckBusy());
    EXPECT_EQ(view->SaveData(), QString());
    EXPECT_EQ(view->ExportData(), QString());
    view->ClearData();
    view->PrintData();
    view->Free();
}

TEST_F(DataWindow, CheckBusyReportsTheMostDerivedBusyState)
{
    TBusyView *view = TfrmBase::Create<TBusyView>(nullptr, nullptr);
    EXPECT_TRUE(view->CheckBusy());
    view->busy = false;
    EXPECT_FALSE(view->CheckBusy());
    view->Free();
}

TEST_F(DataWindow, OptionsAreWrittenOnDestructionOnlyWhenRead)
{
    TfrmBaseDataView *untouched = TfrmBase::Create<TfrmBaseDataView>(nullptr, nullptr);
    untouched->Free();
    EXPECT_FALSE(QFile::exists(ConfigFile()));

    TfrmBaseDataView *reader = TfrmBase::Create<TfrmBaseDataView>(nullptr, nullptr);
    TOption *option = reader->GetOption();
    EXPECT_EQ(reader->GetOption(), option); // one reference, kept
    EXPECT_FALSE(QFile::exists(ConfigFile()));
    reader->Free();
    EXPECT_TRUE(QFile::exists(ConfigFile()));
}

// A plain delete, without Free, still saves the options, including a value set just before.
TEST_F(DataWindow, WindowDeletedWithoutItsHandlersStillWritesItsOptions)
{
    auto *view = TfrmBase::Create<TfrmBaseDataView>(nullptr, nullptr);
    view->GetOption()->SetCompanyName(QStringLiteral("Acme"));
    delete view;
    QFile file(ConfigFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("CompanyName=Acme"));
}

} // namespace

#include "test_ufrmBaseDataView.moc"
