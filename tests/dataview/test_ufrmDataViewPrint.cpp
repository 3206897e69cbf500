/*
 * Checks printing of the data view's grid through its preview. PrintWithPreview opens the preview
 * and hands it to a callback, which triggers preview actions found by object name. The tests cover
 * the PDF's title, column titles, footer page number and date, the orientation set in print setup,
 * unwritable PDF targets that leave the folder unchanged, and a view cleared, refilled or freed
 * while its preview is open.
 */
#include "DataGrid.h"
#include "DataViewTest.h"
#include "EventLoop.h"
#include "FileSizeLimit.h"
#include "GridPreview.h"
#include "PdfFile.h"
#include "PdfText.h"
#include "PrintSetup.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <optional>

namespace {

class Printing : public DataViewTest
{
protected:
    // Resets the shared print setup before the base teardown, so an orientation set by one test
    // does not reach the next.
    void TearDown() override
    {
        PrintSetup::Reset();
        DataViewTest::TearDown();
    }

    // Finds the action by its object name among the preview's children.
    static void Trigger(TGridPreview *preview, const char *action)
    {
        preview->findChild<QAction *>(QString::fromLatin1(action))->trigger();
    }

    // Also lists system entries, so any file left by a failed print would show.
    QStringList Entries() const
    {
        return QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

TEST_F(Printing, PdfFromThePreviewHoldsTitleColumnTitlesPageNumberAndDate)
{
    AddRows(150);
    const QString target = Path(QStringLiteral("report.pdf"));
    dialogs->AnswerPrintToFile(target);
    int pages = 0;
    bool closed = false;
    ASSERT_TRUE(PrintWithPreview([&](TGridPreview *preview) {
        pages = preview->PageCount();
        Trigger(preview, "actPrint");
        closed = !preview->isVisible();
    }));
    EXPECT_TRUE(closed); // a printed preview has done its work
    ASSERT_GT(pages, 1);
    EXPECT_EQ(dialogs->LastQuestion().kind, TScriptedDialogProvider::TKind::PrintDialog);
    // The print dialog question's flags are compared with the preview's page count.
    EXPECT_EQ(dialogs->LastQuestion().flags, pages);
    EXPECT_EQ(TPdfFile(target).PageCount(), pages);

    const QString text = PdfText(target, 1, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Quorvel Report"))) << qPrintable(text);
    const QAbstractItemModel *model = view->Grid()->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        EXPECT_TRUE(text.contains(title)) << qPrintable(title);
    }
    // The footer of page 1 reads "1 / N", where N is the preview's page count.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b1\\s+/\\s+%1\\b").arg(pages))))
            << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Date\uFF1A") +
                              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))))
            << qPrintable(text);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(Printing, OrientationOfThePrinterSetUpReachesThePreview)
{
    AddRows(500);
    int portraitPages = 0;
    ASSERT_TRUE(PrintWithPreview([&](TGridPreview *preview) {
        EXPECT_EQ(preview->Printer().pageLayout().orientation(), QPageLayout::Portrait);
        portraitPages = preview->PageCount();
    }));
    // Changes the shared printer, which the next preview must pick up.
    PrintSetup::Printer().setPageOrientation(QPageLayout::Landscape);
    int landscapePages = 0;
    ASSERT_TRUE(PrintWithPreview([&](TGridPreview *preview) {
        EXPECT_EQ(preview->Printer().pageLayout().orientation(), QPageLayout::Landscape);
        landscapePages = preview->PageCount();
    }));
    EXPECT_GT(landscapePages, portraitPages);
}

TEST_F(Printing, PdfThatCannotBeWrittenShowsTheReasonAndLeavesNothing)
{
    AddRows(150);
    QDir(dir.path()).mkdir(QStringLiteral("folder.pdf"));
    const QString existing = Path(QStringLiteral("old.pdf"));
    Write(existing, "the older report");
    const QStringList before = Entries();
    const struct
    {
        QString target;
        bool fullDisk;
    } cases[] = {{Path(QStringLiteral("missing/report.pdf")), false},
                 {Path(QStringLiteral("folder.pdf")), false},
                 {existing, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        dialogs->ClearQuestions();
        dialogs->AnswerPrintToFile(c.target);
        bool stayedOpen = false;
        ASSERT_TRUE(PrintWithPreview([&](TGridPreview *preview) {
            // Kept optional so the size limit applies only in the full-disk case and ends when the
            // lambda returns.
            std::optional<TFileSizeLimit> full;
            if (c.fullDisk)
                full.emplace(4096);
            Trigger(preview, "actPrint");
            stayedOpen = preview->isVisible();
        }));
        EXPECT_TRUE(stayedOpen); // the user may choose another file
        ASSERT_EQ(Messages().size(), 1);
        EXPECT_TRUE(Messages().first().startsWith(QStringLiteral("Unable to write to ") + c.target))
                << qPrintable(Messages().first());
        EXPECT_EQ(dialogs->LastQuestion().flags, MessageBoxFlags::MB_ICONSTOP);
        // A failed print adds no entry to the folder and leaves the older report's bytes as they
        // were.
        EXPECT_EQ(Entries(), before);
        EXPECT_EQ(ReadAll(existing), QByteArray("the older report"));
    }
}

TEST_F(Printing, ViewClearedRefilledAppendedOrFreedWhileItsPreviewIsOpen)
{
    AddRows(300);
    const QPointer<TfrmDataView> alive(view);
    ASSERT_TRUE(PrintWithPreview([&](TGridPreview *preview) {
        const int pages = preview->PageCount();
        preview->findChild<QAction *>(QStringLiteral("actFitPage"))->trigger();
        Trigger(preview, "actLastPage");
        // Clearing the view leaves the preview's page count unchanged; it is checked again after
        // the view is refilled.
        view->ClearData();
        preview->grab();
        EXPECT_EQ(preview->PageCount(), pages);
        // Refilled, then appended to as a live window does every second.
        AddRows(400);
        QApplication::processEvents();
        preview->grab();
        Trigger(preview, "actFirstPage");
        preview->grab();
        EXPECT_EQ(preview->PageCount(), pages);
        // Freed: the view waits until its preview has closed.
        view->Free();
        QApplication::processEvents();
        EXPECT_TRUE(alive);
        preview->grab();
    }));
    // The view deletes itself once the preview closes, so the fixture must not free it again.
    view = nullptr;
    EXPECT_TRUE(WaitFor([&] { return alive.isNull(); }));
}

} // namespace
