#include "DataViewTest.h"
#include "EventLoop.h"
#include "FooterPages.h"
#include "GridPreview.h"
#include "PdfFile.h"
#include "PdfInfo.h"
#include "PdfText.h"
#include "PrintSetup.h"
#include "PrintSetupDialog.h"
#include "PrivateCups.h"
#include "RealPrintDialog.h"
#include "StoppedServer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using RealPrintDialog::TAnswer;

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
        SetUpPrinting(TPrivateCups::Queue());
    }

    void TearDown() override
    {
        if (FPrevious)
            DialogProvider::Install(std::move(FPrevious));
        PrintSetup::Reset();
        DataViewTest::TearDown();
    }

    // Print setup chose that queue (the PDF file where it is ''), A5 and
    // landscape, as the user chooses them in its dialog.
    void SetUpPrinting(const QString &queue)
    {
        PrintSetup::Reset();
        TPrintSetupDialog setup(PrintSetup::Printer());
        setup.cbPrinter->setCurrentIndex(queue.isEmpty() ? setup.cbPrinter->count() - 1
                                                         : setup.cbPrinter->findData(queue));
        setup.edtFileName->setText(PdfPath());
        setup.cbPaperSize->setCurrentIndex(setup.cbPaperSize->findText(QPageSize::name(QPageSize::A5)));
        setup.rbLandscape->setChecked(true);
        setup.accept();
        ASSERT_EQ(PrintSetup::HasPrinter(), !queue.isEmpty());
    }

    QString PdfPath() const { return Path(QStringLiteral("report.pdf")); }

    // PrintData; runs `inPreview` on its preview once it shows, and closes
    // the preview if it is still open then.
    void InPreview(const std::function<void(TGridPreview &)> &inPreview)
    {
        EXPECT_TRUE(PrintWithPreview([&](TGridPreview *preview) { inPreview(*preview); }));
    }

    // Print on the preview, the print dialog answered by `inDialog`.
    static void Print(TGridPreview &preview, const RealPrintDialog::TInDialog &inDialog)
    {
        const auto answer = RealPrintDialog::Answer(inDialog);
        preview.findChild<QAction *>(QStringLiteral("actPrint"))->trigger();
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
        InPreview([&](TGridPreview &preview) {
            previewed.Before = preview.PageCount();
            Print(preview, [&](QPrintDialog &dialog) {
                inDialog(&dialog);
                return TAnswer::Print;
            });
            previewed.After = preview.PageCount();
            previewed.Closed = !preview.isVisible();
        });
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

// A PDF file's first page is A5 in landscape, as Qt writes it.
bool A5Landscape(const QString &pdfFile)
{
    const QSizeF size = TPdfFile(pdfFile).PageSize();
    return qRound(size.width()) == 595 && qRound(size.height()) == 420;
}

// With "Print to File (PDF)" chosen in Print setup on a machine whose
// default is a print queue, the print dialog opens on the PDF file; left as
// it opened it writes the file on the preview's paper, and a queue picked in
// it receives that paper too (within the queue's margins, which may take
// another page). Nothing goes where the user did not send it.
TEST_F(QueuePrinting, PrintDialogOpensOnThePdfFileOfPrintSetup)
{
    SetUpPrinting(QString());
    AddRows(150);
    const struct
    {
        const char *what;
        RealPrintDialog::TInDialog inDialog;
        bool toQueue;
    } cases[] = {
            {"dialog left as it opened",
             [this](QPrintDialog &dialog) {
                 EXPECT_TRUE(RealPrintDialog::PdfChosen(dialog));
                 EXPECT_EQ(RealPrintDialog::FileName(dialog)->text(), PdfPath());
                 EXPECT_TRUE(RealPrintDialog::FileName(dialog)->isEnabled());
                 return TAnswer::Print;
             },
             false},
            {"the queue picked in the dialog",
             [](QPrintDialog &dialog) {
                 RealPrintDialog::ChooseQueue(dialog, TPrivateCups::Queue());
                 return TAnswer::Print;
             },
             true},
    };
    int jobs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(PdfPath());
        int previewed = 0;
        int pages = 0; // as the preview laid them out for the destination
        bool closed = false;
        InPreview([&](TGridPreview &preview) {
            previewed = preview.PageCount();
            EXPECT_EQ(preview.Printer().pageLayout().pageSize().id(), QPageSize::A5);
            Print(preview, c.inDialog);
            pages = preview.PageCount();
            closed = !preview.isVisible();
        });
        ASSERT_GT(previewed, 1);
        EXPECT_TRUE(closed);
        if (c.toQueue) {
            ASSERT_TRUE(cups.WaitForFinishedJobs(++jobs));
            const TPrivateCups::TOutput output = cups.Output();
            ASSERT_FALSE(output.PdfFile.isEmpty());
            const QMap<QString, QString> info = PdfInfo(output.PdfFile);
            EXPECT_EQ(info.value(QStringLiteral("Page size")), QStringLiteral("595 x 420 pts (A5)"));
            EXPECT_EQ(info.value(QStringLiteral("Page rot")), QStringLiteral("270"));
            EXPECT_EQ(info.value(QStringLiteral("Pages")), QString::number(pages));
            EXPECT_FALSE(QFileInfo::exists(PdfPath()));
        } else {
            EXPECT_EQ(pages, previewed);
            EXPECT_EQ(TPdfFile(PdfPath()).PageCount(), pages);
            EXPECT_TRUE(A5Landscape(PdfPath()));
            EXPECT_TRUE(PdfText(PdfPath()).contains(
                    QRegularExpression(QStringLiteral("\\b1\\s+/\\s+%1\\b").arg(pages))));
            EXPECT_EQ(cups.Jobs().size(), jobs);
        }
    }
    EXPECT_TRUE(real->Questions().isEmpty());
}

// A print dialog cancelled after the user picked another destination in it
// leaves the preview's printer as it was: the next Print opens on Print
// setup's queue and prints there, not on the default queue.
TEST_F(QueuePrinting, CancelledPrintDialogChangesNothing)
{
    const QString second = QStringLiteral("Second");
    ASSERT_EQ(cups.AddQueue(second), QString());
    SetUpPrinting(second);
    AddRows(150);
    bool printed = false;
    InPreview([&](TGridPreview &preview) {
        Print(preview, [&](QPrintDialog &dialog) {
            EXPECT_EQ(RealPrintDialog::Destinations(dialog)->currentText(), second);
            RealPrintDialog::ChoosePdf(dialog);
            return TAnswer::Cancel;
        });
        ASSERT_TRUE(preview.isVisible());
        Print(preview, [&](QPrintDialog &dialog) {
            EXPECT_EQ(RealPrintDialog::Destinations(dialog)->currentText(), second);
            return TAnswer::Print;
        });
        printed = !preview.isVisible();
    });
    EXPECT_TRUE(printed);
    ASSERT_TRUE(cups.WaitForFinishedJobs(1, second));
    const TPrivateCups::TOutput output = cups.Output(second);
    ASSERT_FALSE(output.PdfFile.isEmpty());
    EXPECT_EQ(PdfInfo(output.PdfFile).value(QStringLiteral("Page size")),
              QStringLiteral("595 x 420 pts (A5)"));
    EXPECT_TRUE(cups.Jobs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(PdfPath()));
}

// Reverse, the page range, odd pages and copies chosen in the print dialog
// pick the pages and their order, into a PDF file and on a queue alike; a
// queue is sent exactly the pages to print, so that CUPS does not pick among
// them again.
TEST_F(QueuePrinting, PrintDialogChoosesThePagesAndTheirOrder)
{
    AddRows(150);
    const auto check = [](QPrintDialog &dialog, const char *name) {
        dialog.findChild<QAbstractButton *>(QLatin1String(name))->setChecked(true);
    };
    const auto spin = [](QPrintDialog &dialog, const char *name, int value) {
        dialog.findChild<QSpinBox *>(QLatin1String(name))->setValue(value);
    };
    const auto range = [=](QPrintDialog &dialog, int from, int to) {
        check(dialog, "printRange");
        spin(dialog, "from", from);
        spin(dialog, "to", to);
    };
    const auto oddPages = [](QPrintDialog &dialog) {
        // All, odd, even pages.
        dialog.findChild<QComboBox *>(QStringLiteral("pageSetCombo"))->setCurrentIndex(1);
    };
    const auto reversed = [](int last) {
        QList<int> pages;
        for (int page = last; page >= 1; --page)
            pages.append(page);
        return pages;
    };
    const struct
    {
        const char *what;
        std::function<void(QPrintDialog &)> inDialog;
        std::function<QList<int>(int pages)> expected;
        bool queueOnly = false; // the dialog offers it only for a queue
    } cases[] = {
            {"reverse", [=](QPrintDialog &d) { check(d, "reverse"); }, reversed},
            {"reverse, pages 2 to 4",
             [=](QPrintDialog &d) {
                 check(d, "reverse");
                 range(d, 2, 4);
             },
             [](int) {
                 return QList<int>{4, 3, 2};
             }},
            {"reverse, two collated copies",
             [=](QPrintDialog &d) {
                 check(d, "reverse");
                 spin(d, "copies", 2);
                 check(d, "collate");
             },
             [=](int pages) {
                 return reversed(pages) + reversed(pages);
             }},
            {"reverse, two copies uncollated",
             [=](QPrintDialog &d) {
                 check(d, "reverse");
                 spin(d, "copies", 2);
                 d.findChild<QCheckBox *>(QStringLiteral("collate"))->setChecked(false);
             },
             [=](int pages) {
                 QList<int> sheets;
                 for (int page : reversed(pages))
                     sheets << page << page;
                 return sheets;
             }},
            {"odd pages of 2 to 5, reverse",
             [=](QPrintDialog &d) {
                 range(d, 2, 5);
                 oddPages(d);
                 check(d, "reverse");
             },
             [](int) {
                 return QList<int>{5, 3};
             },
             true},
            {"odd pages of 2-3,5-6 typed",
             [=](QPrintDialog &d) {
                 check(d, "pagesRadioButton");
                 d.findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"))
                         ->setText(QStringLiteral("2-3,5-6"));
                 oddPages(d);
             },
             [](int) {
                 return QList<int>{3, 5};
             },
             true},
    };
    int jobs = 0;
    for (const bool toQueue : {false, true}) {
        SetUpPrinting(toQueue ? TPrivateCups::Queue() : QString());
        for (const auto &c : cases) {
            if (c.queueOnly && !toQueue)
                continue;
            SCOPED_TRACE(std::string(toQueue ? "queue: " : "PDF file: ") + c.what);
            int pages = 0;
            InPreview([&](TGridPreview &preview) {
                pages = preview.PageCount();
                Print(preview, [&](QPrintDialog &dialog) {
                    EXPECT_EQ(RealPrintDialog::PdfChosen(dialog), !toQueue);
                    c.inDialog(dialog);
                    return TAnswer::Print;
                });
            });
            ASSERT_GE(pages, 6);
            QString printed = PdfPath();
            if (toQueue) {
                ASSERT_TRUE(cups.WaitForFinishedJobs(++jobs));
                printed = cups.Output().PdfFile;
            }
            EXPECT_EQ(FooterPages(printed, pages), c.expected(pages));
        }
    }
    EXPECT_TRUE(real->Questions().isEmpty());
}

// File > Print while the print server does not answer. A PDF set-up opens
// the preview at once; its Print waits for the server with the windows
// working, tells the user that it does not answer, and Qt's print dialog
// then offers the PDF file alone: left as it opens on a PDF set-up, or given
// a file on a queue's set-up, it writes the preview's pages on the set-up's
// paper, and the queue gets nothing. Once the server answers again, the
// dialog offers its queue again.
TEST_F(QueuePrinting, SilentServerLeavesThePdfFileToPrintAndTellsWhy)
{
    AddRows(150);
    const struct
    {
        const char *what;
        QString setUp; // the set-up's queue, '' for its PDF file
    } cases[] = {{"PDF set-up", QString()}, {"queue set-up", TPrivateCups::Queue()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUpPrinting(c.setUp);
        QFile::remove(PdfPath());
        real->ClearQuestions();
        int pages = 0;
        QStringList offered;
        int ticks = 0;
        {
            // A queue's set-up opens the preview while the server answers.
            std::unique_ptr<TStoppedServer> stopped;
            if (c.setUp.isEmpty())
                stopped = std::make_unique<TStoppedServer>(cups);
            InPreview([&](TGridPreview &preview) {
                // A PDF set-up's preview opens without asking the server.
                EXPECT_FALSE(PrintServer::Silent());
                if (!stopped)
                    stopped = std::make_unique<TStoppedServer>(cups);
                Print(preview, [&](QPrintDialog &dialog) {
                    QComboBox *destinations = RealPrintDialog::Destinations(dialog);
                    for (int i = 0; i < destinations->count(); ++i)
                        offered.append(destinations->itemText(i));
                    EXPECT_TRUE(RealPrintDialog::PdfChosen(dialog));
                    RealPrintDialog::FileName(dialog)->setText(PdfPath());
                    return TAnswer::Print;
                });
                pages = preview.PageCount();
            });
            ticks = stopped->Ticks();
        }
        EXPECT_GT(ticks, 0);
        EXPECT_EQ(offered.size(), 1) << qPrintable(offered.join(u','));
        ASSERT_EQ(real->MessageTexts().size(), 1);
        EXPECT_TRUE(real->MessageTexts().constFirst().contains(QStringLiteral("does not answer")))
                << qPrintable(real->MessageTexts().constFirst());
        const TPdfFile pdf(PdfPath());
        EXPECT_EQ(pdf.PageCount(), pages);
        EXPECT_GT(pages, 1);
        EXPECT_EQ(pdf.PageSize().toSize(), QSize(595, 420));
        EXPECT_TRUE(cups.Jobs().isEmpty());

        ASSERT_TRUE(WaitFor([] { return !PrintServer::Silent(); }, 30000));
        InPreview([&](TGridPreview &preview) {
            Print(preview, [](QPrintDialog &dialog) {
                EXPECT_GE(RealPrintDialog::Destinations(dialog)->findText(TPrivateCups::Queue()), 0);
                return TAnswer::Cancel;
            });
        });
    }
}

// A server that stops answering while the print dialog is open is not
// waited for: picking another of its queues, once the server is known as
// silent or at once, before anything knows, costs the window the answer
// limit at most, never the server's return. Once known, it is told while the
// dialog is open. Printing there tells the user that the server does not
// answer, also when told already, and prints nothing, then or later.
TEST_F(QueuePrinting, ServerThatStopsAnsweringWhileTheDialogIsOpenIsNotWaitedFor)
{
    const QString second = QStringLiteral("Second");
    ASSERT_EQ(cups.AddQueue(second), QString());
    AddRows(20);
    const struct
    {
        const char *what;
        bool waitUntilKnown; // picked once the server is known as silent
    } cases[] = {{"picked once known", true}, {"picked at once", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        real->ClearQuestions();
        std::unique_ptr<TStoppedServer> stopped;
        bool known = true;
        bool pickedWhileStopped = false;
        bool answering = false; // the window, after the queue was picked
        qsizetype toldWhileOpen = -1;
        qsizetype toldBeforePrint = -1;
        InPreview([&](TGridPreview &preview) {
            Print(preview, [&](QPrintDialog &dialog) {
                stopped = std::make_unique<TStoppedServer>(cups);
                if (c.waitUntilKnown) {
                    known = WaitFor([] { return PrintServer::Silent(); }, 20000);
                    WaitFor([&] { return !real->MessageTexts().isEmpty(); }, 20000);
                    toldWhileOpen = real->MessageTexts().size();
                }
                RealPrintDialog::ChooseQueue(dialog, second);
                pickedWhileStopped = stopped->StillStopped();
                const int before = stopped->Ticks();
                answering = WaitFor([&] { return stopped->Ticks() > before; }, 5000);
                toldBeforePrint = real->MessageTexts().size();
                return TAnswer::Print;
            });
        });
        EXPECT_TRUE(known);
        EXPECT_TRUE(pickedWhileStopped);
        EXPECT_TRUE(answering);
        if (c.waitUntilKnown) {
            EXPECT_EQ(toldWhileOpen, 1);
        }
        // Picked at once, the dialog may have told it too before Print,
        // once the window went on with the server known as silent.
        EXPECT_LE(toldBeforePrint, 1);
        EXPECT_EQ(real->MessageTexts().size(), toldBeforePrint + 1);
        for (const QString &told : real->MessageTexts())
            EXPECT_TRUE(told.contains(QStringLiteral("does not answer"))) << qPrintable(told);
        stopped.reset();
        EXPECT_TRUE(cups.Jobs().isEmpty());
        EXPECT_TRUE(cups.Jobs(second).isEmpty());
        ASSERT_TRUE(WaitFor([] { return !PrintServer::Silent(); }, 30000));
    }
}

} // namespace
