#include "DataViewTest.h"
#include "GridPreview.h"
#include "PdfInfo.h"
#include "PdfText.h"
#include "PrintSetup.h"
#include "PrivateCups.h"

#include <QAction>
#include <QComboBox>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Scripted dialogs, but Qt's own print dialog, driven by the test as a user
// would.
class TRealPrintDialog : public TScriptedDialogProvider
{
public:
    bool PrintDialog(QWidget *parent, QPrinter &printer, int pages, const QString &title) override
    {
        return FInteractive->PrintDialog(parent, printer, pages, title);
    }

private:
    std::unique_ptr<IDialogProvider> FInteractive = DialogProvider::CreateDefault();
};

// The data view's grid printed from its preview, through Qt's print dialog,
// to a real print queue of a private CUPS scheduler.
class QueuePrinting : public DataViewTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error());
        DataViewTest::SetUp();
        auto provider = std::make_unique<TRealPrintDialog>();
        real = provider.get();
        FPrevious = DialogProvider::Install(std::move(provider));
        // Print setup chose the queue, A5 and landscape.
        PrintSetup::Reset();
        QPrinter &setup = PrintSetup::Printer();
        setup.setPrinterName(TPrivateCups::Queue());
        setup.setPageSize(QPageSize(QPageSize::A5));
        setup.setPageOrientation(QPageLayout::Landscape);
    }

    void TearDown() override
    {
        if (FPrevious)
            DialogProvider::Install(std::move(FPrevious));
        PrintSetup::Reset();
        DataViewTest::TearDown();
    }

    // PrintData; on its preview, Print, with `inDialog` run on the print
    // dialog once it shows (it then accepts the dialog). The pages the
    // preview counted before and after.
    struct TPreviewed
    {
        int Before = 0;
        int After = 0;
        bool Closed = false;
    };
    TPreviewed PrintFromThePreview(const std::function<void(QPrintDialog *)> &inDialog)
    {
        TPreviewed previewed;
        QTimer::singleShot(0, [&] {
            QPointer<TGridPreview> preview = qobject_cast<TGridPreview *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            previewed.Before = preview->PageCount();
            QTimer::singleShot(0, [&] {
                if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                    inDialog(dialog);
                    dialog->accept();
                }
            });
            preview->findChild<QAction *>(QStringLiteral("actPrint"))->trigger();
            if (!preview)
                return;
            previewed.After = preview->PageCount();
            previewed.Closed = !preview->isVisible();
            if (preview->isVisible())
                preview->reject();
        });
        view->PrintData();
        return previewed;
    }

    // Opens the print dialog's printer properties, runs `inProperties` on
    // them and accepts or cancels them.
    static void InProperties(QPrintDialog *dialog, const std::function<void(QDialog *)> &inProperties,
                             bool accept = true)
    {
        QTimer::singleShot(0, [&, accept] {
            auto *properties = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(properties, nullptr);
            ASSERT_NE(properties, dialog);
            inProperties(properties);
            if (accept)
                properties->accept();
            else
                properties->reject();
        });
        dialog->findChild<QPushButton *>(QStringLiteral("properties"))->click();
    }

    TPrivateCups cups;
    TRealPrintDialog *real = nullptr;

private:
    std::unique_ptr<IDialogProvider> FPrevious;
};

// The paper and orientation the preview shows are those the queue receives,
// whether or not the user looked at the print dialog's printer properties
// (which show them too), unless the user chose another paper there; what
// else the user chose there reaches the queue as well. The job is named
// after the print title, and every page arrives, numbered as the preview
// numbers it.
TEST_F(QueuePrinting, QueueReceivesThePreviewsPaperAndEveryPageUnderTheTitle)
{
    AddRows(150);
    const struct
    {
        const char *what;
        std::function<void(QPrintDialog *)> inDialog;
        const char *pageSize; // as pdfinfo reads the queue's pages
        const char *paper; // the queue's PJL header
        int perSheet = 1; // pages on each sheet
    } cases[] = {
            {"dialog accepted as it opened", [](QPrintDialog *) {}, "595 x 420 pts (A5)", "A5"},
            {"properties looked at",
             [](QPrintDialog *dialog) {
                 InProperties(dialog, [](QDialog *properties) {
                     EXPECT_EQ(properties->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"))
                                       ->currentText(),
                               QPageSize::name(QPageSize::A5));
                     EXPECT_TRUE(
                             properties->findChild<QRadioButton *>(QStringLiteral("landscape"))->isChecked());
                 });
             },
             "595 x 420 pts (A5)", "A5"},
            {"properties changed to A4, then cancelled",
             [](QPrintDialog *dialog) {
                 InProperties(
                         dialog,
                         [](QDialog *properties) {
                             auto *sizes =
                                     properties->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
                             sizes->setCurrentIndex(sizes->findText(QPageSize::name(QPageSize::A4)));
                         },
                         false);
             },
             "595 x 420 pts (A5)", "A5"},
            {"A4 chosen in the properties",
             [](QPrintDialog *dialog) {
                 InProperties(dialog, [](QDialog *properties) {
                     auto *sizes = properties->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
                     const int a4 = sizes->findText(QPageSize::name(QPageSize::A4));
                     ASSERT_GE(a4, 0);
                     sizes->setCurrentIndex(a4);
                 });
             },
             "842 x 595 pts (A4)", "A4"},
            {"two pages a sheet chosen in the properties",
             [](QPrintDialog *dialog) {
                 InProperties(dialog, [](QDialog *properties) {
                     auto *perSheet =
                             properties->findChild<QComboBox *>(QStringLiteral("pagesPerSheetCombo"));
                     const int two = perSheet->findText(QStringLiteral("2 (2x1)"));
                     ASSERT_GE(two, 0);
                     perSheet->setCurrentIndex(two);
                 });
             },
             nullptr, "A5", 2},
    };
    int jobs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TPreviewed previewed = PrintFromThePreview(c.inDialog);
        ASSERT_GT(previewed.Before, 1);
        EXPECT_TRUE(previewed.Closed);
        ASSERT_TRUE(cups.WaitForFinishedJobs(++jobs));
        EXPECT_EQ(cups.Jobs().constLast().State, IPP_JSTATE_COMPLETED);
        EXPECT_EQ(cups.Jobs().constLast().Title, QStringLiteral("Quorvel Report"));

        const TPrivateCups::TOutput output = cups.Output();
        ASSERT_FALSE(output.PdfFile.isEmpty());
        EXPECT_TRUE(output.Header.contains("@PJL JOB NAME = \"Quorvel Report\""))
                << output.Header.constData();
        EXPECT_TRUE(output.Header.contains(QByteArray("@PJL SET PAPER=") + c.paper))
                << output.Header.constData();
        const QMap<QString, QString> info = PdfInfo(output.PdfFile);
        if (c.pageSize) {
            EXPECT_EQ(info.value(QStringLiteral("Page size")), QLatin1String(c.pageSize));
            EXPECT_EQ(info.value(QStringLiteral("Page rot")), QStringLiteral("270"));
        }
        EXPECT_EQ(info.value(QStringLiteral("Pages")),
                  QString::number((previewed.After + c.perSheet - 1) / c.perSheet));
        if (QLatin1String(c.paper) == QLatin1String("A5")) {
            EXPECT_EQ(previewed.After, previewed.Before);
        }
        const QString first = PdfText(output.PdfFile, 1, 1);
        EXPECT_TRUE(
                first.contains(QRegularExpression(QStringLiteral("\\b1\\s+/\\s+%1\\b").arg(previewed.After))))
                << qPrintable(first);
        EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
    }
    EXPECT_TRUE(real->Questions().isEmpty());
}

// Cancel in the progress of a long job: the queue gets no job at all, and
// the preview stays open for another try.
TEST_F(QueuePrinting, CancelledGridJobSendsTheQueueNothing)
{
    AddRows(20000);
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *progress = qobject_cast<QProgressDialog *>(widget))
                progress->cancel();
        }
    });
    const TPreviewed previewed = PrintFromThePreview([&](QPrintDialog *) { cancel.start(0); });
    ASSERT_GT(previewed.Before, 100);
    EXPECT_FALSE(previewed.Closed);
    EXPECT_TRUE(cups.Jobs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cups.OutputFile()));
    EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
    EXPECT_TRUE(real->Questions().isEmpty());
}

} // namespace
