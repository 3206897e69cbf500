/*
 * Checks that each print job starts from the shared set-up that PrintSetup::Edit leaves: the
 * shared QPrinter is changed as a user would in the dialog, and ApplyTo must copy its output,
 * paper, orientation and copies into a new job.
 */
#include "PrintSetup.h"
#include "ScriptedDialogProvider.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

TEST(PrintSetup, JobsStartFromTheSetUpThatPrintSetupLeft)
{
    PrintSetup::Reset();
    // The guard resets again on any exit, so the shared set-up never leaks into later tests in the
    // same process.
    const auto reset = qScopeGuard([] { PrintSetup::Reset(); });

    TScriptedDialogs dialogs;
    dialogs->AnswerPrinterSetup(true);
    ASSERT_TRUE(PrintSetup::Edit(nullptr));
    EXPECT_EQ(dialogs->LastQuestion().kind, TScriptedDialogProvider::TKind::PrinterSetup);

    // What the user chose in the set-up dialog.
    QPrinter &setup = PrintSetup::Printer();
    setup.setOutputFormat(QPrinter::PdfFormat);
    setup.setOutputFileName(QStringLiteral("/tmp/setup.pdf"));
    setup.setPageSize(QPageSize(QPageSize::A5));
    setup.setPageOrientation(QPageLayout::Landscape);
    setup.setCopyCount(2);
    EXPECT_FALSE(PrintSetup::HasPrinter());

    QPrinter job(QPrinter::ScreenResolution);
    PrintSetup::ApplyTo(job);
    EXPECT_EQ(job.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(job.outputFileName(), QStringLiteral("/tmp/setup.pdf"));
    EXPECT_EQ(job.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(job.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(job.copyCount(), 2);
    // The job keeps the resolution it was made with, so ApplyTo is expected to copy the choices,
    // not how the source QPrinter was built.
    EXPECT_EQ(job.resolution(), QPrinter(QPrinter::ScreenResolution).resolution());
}

} // namespace
