/*
 * Drives the printer set-up dialog through its widgets against a QPrinter that writes a PDF into a
 * temporary folder. It checks what the dialog shows, what accepting or cancelling leaves in the
 * printer, the Browse button's file question, the rules for the file name, the case with no print
 * queue, and the title the interactive provider gives the dialog. The fixture's scripted dialogs
 * answer nested questions; the last test reaches the real dialog through WhenModal instead.
 */
#include "DialogProvider.h"
#include "PrintSetup.h"
#include "PrintSetupDialog.h"
#include "ScriptedDialogProvider.h"
#include "WhenModal.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The set-up dialog driven through its widgets, on a printer that writes a
// PDF file.
class PrintSetupDialogTest : public ::testing::Test
{
protected:
    // Each test starts from known values, A4 portrait into before.pdf in the temporary folder, so
    // later checks can tell the dialog's writes from what was already there.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FPrinter.setOutputFormat(QPrinter::PdfFormat);
        FPrinter.setOutputFileName(FilePath(QStringLiteral("before.pdf")));
        FPrinter.setPageSize(QPageSize(QPageSize::A4));
        FPrinter.setPageOrientation(QPageLayout::Portrait);
    }

    QString FilePath(const QString &name) const { return FDir.filePath(name); }

    // Picks a paper by the text the combo box shows, taken to be QPageSize's own name; an index
    // below zero means the dialog does not list that paper, and the assertion prints which one.
    static void ChoosePaper(TPrintSetupDialog &dialog, QPageSize::PageSizeId id)
    {
        const int index = dialog.cbPaperSize->findText(QPageSize::name(id));
        ASSERT_GE(index, 0) << QPageSize::name(id).toStdString();
        dialog.cbPaperSize->setCurrentIndex(index);
    }

    static QPushButton *Ok(TPrintSetupDialog &dialog)
    {
        return dialog.btnsOkCancel->button(QDialogButtonBox::Ok);
    }

    QTemporaryDir FDir;
    // Lives as long as the test, so questions the dialog asks, such as Browse's file dialog, are
    // answered from the script and recorded.
    TScriptedDialogs FDialogs;
    QPrinter FPrinter{QPrinter::HighResolution};
};

TEST_F(PrintSetupDialogTest, ShowsWhatThePrinterHolds)
{
    TPrintSetupDialog dialog(FPrinter);
    EXPECT_EQ(dialog.cbPrinter->currentText(), QStringLiteral("Print to File (PDF)"));
    EXPECT_EQ(dialog.edtFileName->text(), FilePath(QStringLiteral("before.pdf")));
    EXPECT_TRUE(dialog.edtFileName->isEnabled());
    EXPECT_EQ(dialog.cbPaperSize->currentText(), QPageSize::name(QPageSize::A4));
    EXPECT_TRUE(dialog.rbPortrait->isChecked());
}

TEST_F(PrintSetupDialogTest, AcceptingWritesTheChoicesIntoThePrinter)
{
    // A5 landscape, then Letter portrait: both orientation buttons get clicked, and both papers
    // differ from the A4 the fixture set.
    const struct
    {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
    } cases[] = {{QPageSize::A5, QPageLayout::Landscape}, {QPageSize::Letter, QPageLayout::Portrait}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QPageSize::name(c.paper).toStdString());
        // A new dialog each round reads the printer as the previous round left it, so the second
        // case checks that values are overwritten, not only set from the fixture's.
        TPrintSetupDialog dialog(FPrinter);
        dialog.edtFileName->setText(FilePath(QStringLiteral("after.pdf")));
        ChoosePaper(dialog, c.paper);
        (c.orientation == QPageLayout::Landscape ? dialog.rbLandscape : dialog.rbPortrait)->click();
        Ok(dialog)->click();

        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(FPrinter.outputFormat(), QPrinter::PdfFormat);
        EXPECT_EQ(FPrinter.outputFileName(), FilePath(QStringLiteral("after.pdf")));
        EXPECT_EQ(FPrinter.pageLayout().pageSize().id(), c.paper);
        EXPECT_EQ(FPrinter.pageLayout().orientation(), c.orientation);
    }
}

TEST_F(PrintSetupDialogTest, CancellingLeavesThePrinterAsItWas)
{
    TPrintSetupDialog dialog(FPrinter);
    dialog.edtFileName->setText(FilePath(QStringLiteral("after.pdf")));
    ChoosePaper(dialog, QPageSize::A3);
    dialog.rbLandscape->click();
    dialog.btnsOkCancel->button(QDialogButtonBox::Cancel)->click();

    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(FPrinter.outputFileName(), FilePath(QStringLiteral("before.pdf")));
    EXPECT_EQ(FPrinter.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(FPrinter.pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(PrintSetupDialogTest, BrowseChoosesThePdfFileThroughTheFileDialog)
{
    TPrintSetupDialog dialog(FPrinter);
    // Scripted before the click; the test expects a save-file question that starts at the current
    // name and its folder.
    FDialogs->AnswerFile(FilePath(QStringLiteral("chosen.pdf")));
    dialog.btnBrowse->click();
    ASSERT_EQ(FDialogs->Questions().size(), 1);
    const TScriptedDialogProvider::TQuestion &asked = FDialogs->LastQuestion();
    EXPECT_EQ(asked.kind, TScriptedDialogProvider::TKind::SaveFile);
    EXPECT_EQ(asked.options.fileName, FilePath(QStringLiteral("before.pdf")));
    EXPECT_EQ(asked.options.initialDir, FDir.path());
    EXPECT_EQ(dialog.edtFileName->text(), FilePath(QStringLiteral("chosen.pdf")));

    // A cancelled file dialog keeps the name.
    dialog.btnBrowse->click();
    EXPECT_EQ(dialog.edtFileName->text(), FilePath(QStringLiteral("chosen.pdf")));
}

TEST_F(PrintSetupDialogTest, PdfFileNeedsANameAndTakesItFromTheUsersFolder)
{
    TPrintSetupDialog dialog(FPrinter);
    // Blank after trimming counts as no name: Ok is disabled, and even a direct accept() must
    // neither accept the dialog nor write the file name.
    dialog.edtFileName->setText(QStringLiteral("  "));
    EXPECT_FALSE(Ok(dialog)->isEnabled());
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(FPrinter.outputFileName(), FilePath(QStringLiteral("before.pdf")));

    // A leading ~/ is read as the home folder, giving the home path plus /charts/site.pdf.
    dialog.edtFileName->setText(QStringLiteral("~/charts/site.pdf"));
    EXPECT_TRUE(Ok(dialog)->isEnabled());
    EXPECT_EQ(dialog.FileName(), QDir::homePath() + QStringLiteral("/charts/site.pdf"));
    // A bare name goes into PrintSetup's default PDF folder.
    dialog.edtFileName->setText(QStringLiteral("site.pdf"));
    EXPECT_EQ(dialog.FileName(), QDir(PrintSetup::DefaultPdfFolder()).filePath(QStringLiteral("site.pdf")));
}

// On a machine without a print queue (as the program's first set-up finds
// it), the PDF file is chosen and a file name proposed.
TEST(PrintSetupDialog, WithoutAPrintQueueThePdfFileIsChosen)
{
    // Skipped where a queue exists, since the dialog would then list it and the count of one would
    // not hold.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a print queue";
    PrintSetup::Reset();
    TPrintSetupDialog dialog(PrintSetup::Printer());
    EXPECT_EQ(dialog.cbPrinter->count(), 1);
    EXPECT_EQ(dialog.cbPrinter->currentText(), QStringLiteral("Print to File (PDF)"));
    EXPECT_EQ(dialog.edtFileName->text(),
              QDir(PrintSetup::DefaultPdfFolder()).filePath(QStringLiteral("print.pdf")));
    EXPECT_TRUE(dialog.btnsOkCancel->button(QDialogButtonBox::Ok)->isEnabled());
    PrintSetup::Reset();
}

// The interactive provider's set-up dialog carries the title it is asked for
// (Print setup names it after its menu item), else its own.
TEST_F(PrintSetupDialogTest, InteractiveProviderTitlesTheDialogAsAsked)
{
    // The default provider shows real dialogs, so WhenModal reads the title once the set-up dialog
    // opens and rejects it, which makes PrinterSetup return false.
    const std::unique_ptr<IDialogProvider> interactive = DialogProvider::CreateDefault();
    // An empty title asked for falls back to the dialog's own, Page setup.
    const struct
    {
        QString asked;
        QString shown;
    } cases[] = {{QStringLiteral("Print setup"), QStringLiteral("Print setup")},
                 {QString(), QStringLiteral("Page setup")}};
    for (const auto &c : cases) {
        QString title;
        const auto whenOpen = WhenModal<TPrintSetupDialog>([&](TPrintSetupDialog &dialog) {
            title = dialog.windowTitle();
            dialog.reject();
        });
        EXPECT_FALSE(interactive->PrinterSetup(nullptr, FPrinter, c.asked));
        EXPECT_EQ(title, c.shown);
    }
}

} // namespace
