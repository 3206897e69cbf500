/*
 * Tests how TGridPrinter splits a table view's rows into printed pages, and how TGridPreview
 * shows, navigates, zooms and prints those pages. TCountingModel serves cheap rows and records
 * which rows were read, so tests can tell which pages painting touched. The GridPrinting fixture
 * wires a QTableView on that model into the printer, with a title, page footers and an error
 * handler, and gives it a high-resolution PDF printer writing into a temporary folder.
 * PreviewPrinting instead installs the real print dialog provider and a private CUPS scheduler,
 * and drives the preview's print action with scripted dialog answers. The print set-up is
 * process-wide, so each TearDown resets it.
 */
#include "EventLoop.h"
#include "FooterPages.h"
#include "GridPreview.h"
#include "GridPrinter.h"
#include "PdfFile.h"
#include "PdfText.h"
#include "PrintSetup.h"
#include "PrivateCups.h"
#include "RealPrintDialog.h"
#include "ScriptedDialogProvider.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

namespace {

// Rows numbered from 1 that cost nothing to hold, and a note of the rows
// whose cells were read.
class TCountingModel : public QAbstractTableModel
{
public:
    explicit TCountingModel(int rows) : FRows(rows) { }

    // A valid parent gets no rows, which keeps the model a flat table under the root.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : FRows;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        // Counted before the role check, so every role asked of a cell counts as a read; the
        // million-row test therefore allows up to three reads per cell.
        ++Reads;
        FirstRead = qMin(FirstRead, index.row());
        LastRead = qMax(LastRead, index.row());
        if (role != Qt::DisplayRole)
            return QVariant();
        // Row index 0 is written "row1", so the printed text names each row by its number from 1;
        // the other two columns always hold the same value.
        return index.column() == 0 ? QStringLiteral("row%1").arg(index.row() + 1) : QStringLiteral("2.35");
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        // One title for each of the three columns that columnCount reports.
        const char *const titles[] = {"RecNo", "MeaValue", "Unit"};
        return QString::fromLatin1(titles[section]);
    }

    // Resets to sentinels: the first read lowers FirstRead from INT_MAX and raises LastRead from
    // -1, and both keep these values if nothing is read.
    void Forget()
    {
        Reads = 0;
        FirstRead = INT_MAX;
        LastRead = -1;
    }
    void SetRows(int rows)
    {
        // The reset tells the attached view and the printer that the row count has changed.
        beginResetModel();
        FRows = rows;
        endResetModel();
    }

    // Mutable because data() is const but still has to record its reads.
    mutable int Reads = 0;
    mutable int FirstRead = INT_MAX;
    mutable int LastRead = -1;

private:
    int FRows;
};

class GridPrinting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixed section widths keep the printed columns independent of the view's default sizes.
        grid.setModel(&model);
        grid.horizontalHeader()->resizeSection(0, 59);
        grid.horizontalHeader()->resizeSection(1, 66);
        grid.horizontalHeader()->resizeSection(2, 37);
        printer.SetDBGridEh(&grid);
        // %[DataTitle] is filled from the substitute values set on the next line, which is what
        // the title test relies on.
        printer.SetBeforeGridText(QStringLiteral("<p align=\"center\"><b>%[DataTitle]</b></p>"));
        printer.SetSubstitutesValues({{QStringLiteral("%[DataTitle]"), QStringLiteral("Quorvel Report")}});
        // The footer's "page / pages" text is what later tests search with regular expressions to
        // learn which page a sheet is.
        printer.PageFooterLeftText().append(QStringLiteral("&[Page]  /  &[Pages]"));
        printer.PageFooterRightText().append(QStringLiteral("Date\uFF1A2024-05-01"));
        printer.SetOnError([this](const QString &message) { errors.append(message); });
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(PdfPath());
    }

    // Print setup outlives the test, so any orientation or output a test set on it is cleared
    // here.
    void TearDown() override { PrintSetup::Reset(); }

    QString PdfPath() const { return dir.filePath(QStringLiteral("grid.pdf")); }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    TCountingModel model{0};
    QTableView grid;
    TGridPrinter printer;
    QPrinter pdf{QPrinter::HighResolution};
    QStringList errors;
};

TEST_F(GridPrinting, TitleHasItsPlaceholdersReplaced)
{
    // The title is worked out again on each call, so changing the substitute values changes it.
    EXPECT_EQ(printer.TitleText(), QStringLiteral("Quorvel Report"));
    printer.SetSubstitutesValues({{QStringLiteral("%[DataTitle]"), QStringLiteral("风速报告")}});
    EXPECT_EQ(printer.TitleText(), QStringLiteral("风速报告"));
}

TEST_F(GridPrinting, PageMacrosAreReplacedInFooterLines)
{
    EXPECT_EQ(TGridPrinter::ReplacePageMacros(QStringLiteral("&[Page]  /  &[Pages]"), 1, 3),
              QStringLiteral("1  /  3"));
    EXPECT_EQ(TGridPrinter::ReplacePageMacros(QStringLiteral("Page &[Page] of &[Pages]"), 12, 12),
              QStringLiteral("Page 12 of 12"));
}

// The counted pages are the printed ones, and each row lands on the page the
// layout gives it: the last row of a full first page stays on it, one row
// more starts a second page, on either paper orientation.
TEST_F(GridPrinting, PagesCountedFromTheLayoutAreThePagesPrinted)
{
    for (const QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        pdf.setPageOrientation(orientation);
        // With no rows, the layout gives only the row capacity of the first page and of the later
        // pages.
        const TGridPageLayout layout = printer.Layout(pdf, 0);
        const int first = layout.FirstPageRows;
        const int other = layout.OtherPageRows;
        // With, say, first = 40 and other = 45: 40 rows fill one page; 41 start page 2 at row41;
        // 85 still end on page 2; 86 start page 3 at row86.
        const struct
        {
            int rows;
            int pages;
            int firstOnLastPage;
        } cases[] = {{0, 1, 0},
                     {1, 1, 1},
                     {first, 1, 1},
                     {first + 1, 2, first + 1},
                     {first + other, 2, first + 1},
                     {first + other + 1, 3, first + other + 1}};
        const auto row = [](int number) {
            // The word boundaries keep row1 from matching row10 or row12.
            return QRegularExpression(QStringLiteral("\\brow%1\\b").arg(number));
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(
                    QStringLiteral("%1 rows, orientation %2").arg(c.rows).arg(orientation).toStdString());
            model.SetRows(c.rows);
            EXPECT_EQ(printer.PageCount(pdf), c.pages);
            ASSERT_TRUE(printer.Print(pdf).Printed);
            const TPdfFile file(PdfPath());
            EXPECT_EQ(file.PageCount(), c.pages);
            EXPECT_EQ(file.Landscape(), orientation == QPageLayout::Landscape);
            const QString last = PdfText(PdfPath(), c.pages, c.pages);
            // The last page's footer reads "N / N" for N pages, confirming the count as it was
            // printed.
            EXPECT_TRUE(last.contains(QRegularExpression(QStringLiteral("\\b%1\\s+/\\s+%1\\b").arg(c.pages))))
                    << qPrintable(last);
            // Zero rows still give one page with its footer, but there is no row to look for.
            if (c.rows == 0)
                continue;
            EXPECT_TRUE(last.contains(row(c.firstOnLastPage))) << qPrintable(last);
            EXPECT_TRUE(last.contains(row(c.rows))) << qPrintable(last);
            if (c.pages > 1) {
                const QString before = PdfText(PdfPath(), c.pages - 1, c.pages - 1);
                // The row just before the last page's first row must be on the page before it, and
                // the first row itself must not be.
                EXPECT_TRUE(before.contains(row(c.firstOnLastPage - 1))) << qPrintable(before);
                EXPECT_FALSE(before.contains(row(c.firstOnLastPage))) << qPrintable(before);
            }
        }
    }
    // Landscape paper holds fewer rows a page.
    pdf.setPageOrientation(QPageLayout::Portrait);
    const int portrait = printer.Layout(pdf, 1000).Pages();
    pdf.setPageOrientation(QPageLayout::Landscape);
    // The same second argument is passed on both papers, so only the orientation differs.
    EXPECT_GT(printer.Layout(pdf, 1000).Pages(), portrait);
}

TEST_F(GridPrinting, PaintingAPageOfAMillionRowsReadsOnlyThatPagesRows)
{
    model.SetRows(1000000);
    const TGridPageLayout layout = printer.Layout(pdf);
    // Laying out the pages must not read a single cell; only painting may.
    EXPECT_EQ(model.Reads, 0);
    ASSERT_GT(layout.Pages(), 10000);
    // Painting into an image of the page size tests the layout without writing a PDF.
    QImage image(layout.Page.toSize(), QImage::Format_RGB32);
    for (const int page : {1, 9000, layout.Pages()}) {
        model.Forget();
        QPainter painter(&image);
        layout.PaintPage(painter, page);
        EXPECT_EQ(model.FirstRead, layout.FirstRow(page)) << page;
        EXPECT_EQ(model.LastRead, layout.FirstRow(page) + layout.RowsOn(page) - 1) << page;
        // Three columns, and up to three roles read per cell.
        EXPECT_LE(model.Reads, layout.RowsOn(page) * 3 * 3) << page;
    }
    // After the last page, the highest row read is the final row index.
    EXPECT_EQ(model.LastRead, 999999);
}

TEST_F(GridPrinting, RowsTheGridNoLongerHasAreLeftBlank)
{
    model.SetRows(200);
    // The layout is taken for 200 rows, and the model then shrinks to 10 beneath it.
    const TGridPageLayout layout = printer.Layout(pdf);
    model.SetRows(10);
    model.Forget();
    QImage image(layout.Page.toSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    layout.PaintPage(painter, 1);
    layout.PaintPage(painter, layout.Pages());
    // Painting pages laid out for rows that are gone reads no row past the last one that still
    // exists (index 9).
    EXPECT_EQ(model.LastRead, 9);
}

TEST_F(GridPrinting, PreviewPaintsOnlyThePagesInView)
{
    model.SetRows(1000000);
    TGridPreview preview(&printer);
    const TGridPageLayout &layout = preview.PageLayout();
    EXPECT_EQ(preview.PageCount(), layout.Pages());
    model.Forget();
    preview.show();
    // The preview paints as events come in, so the test waits for the first read and then lets the
    // remaining paints run.
    ASSERT_TRUE(WaitFor([&] { return model.Reads > 0; }));
    QApplication::processEvents();
    EXPECT_EQ(model.FirstRead, 0);
    // Only the opening pages are in view, so nothing from page 3 on may be read.
    EXPECT_LT(model.LastRead, layout.FirstRow(3));

    // The whole last page in view.
    preview.findChild<QAction *>(QStringLiteral("actFitPage"))->trigger();
    // The fit's own repaint runs before Forget, so only reads caused by the jump to the last page
    // are counted.
    QApplication::processEvents();
    model.Forget();
    preview.findChild<QAction *>(QStringLiteral("actLastPage"))->trigger();
    ASSERT_TRUE(WaitFor([&] { return model.Reads > 0; }));
    QApplication::processEvents();
    EXPECT_EQ(preview.CurrentPage(), layout.Pages());
    // With the whole page fitted, only the last pages are in view, so no read may come from before
    // the page two before the last.
    EXPECT_GE(model.FirstRead, layout.FirstRow(layout.Pages() - 2));
    EXPECT_EQ(model.LastRead, 999999);
}

TEST_F(GridPrinting, PreviewControlsAndKeys)
{
    model.SetRows(10000);
    TGridPreview preview(&printer);
    preview.show();
    preview.activateWindow();
    // The keys go to the focused widget, which needs the preview to be the active window.
    ASSERT_TRUE(WaitFor([&] { return preview.isActiveWindow(); }));
    const int pages = preview.PageCount();
    // Sends press and release directly, so each key takes effect before the next line checks the
    // page.
    const auto press = [](QWidget *target, int key, const QString &text = QString()) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &up);
    };
    const auto key = [&](int key) {
        press(QApplication::focusWidget(), key);
    };

    const struct
    {
        int key;
        int page;
    } keys[] = {{Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 3},       {Qt::Key_PageUp, 2},
                {Qt::Key_End, pages},  {Qt::Key_PageUp, pages - 1}, {Qt::Key_Home, 1}};
    for (const auto &k : keys) {
        key(k.key);
        EXPECT_EQ(preview.CurrentPage(), k.page) << k.key;
    }

    // A page typed into the page box.
    auto *number = preview.findChild<QLineEdit *>(QStringLiteral("PageNumber"));
    number->setFocus();
    // Selecting all before inserting replaces the page box's text instead of adding to it.
    number->selectAll();
    number->insert(QStringLiteral("17"));
    press(number, Qt::Key_Return);
    EXPECT_EQ(preview.CurrentPage(), 17);
    EXPECT_EQ(number->text(), QStringLiteral("17"));

    // Fitting, zooming, and a zoom typed in per cent of the paper's size.
    EXPECT_EQ(preview.Fit(), TGridPreview::TFit::Width);
    const double width = preview.Zoom();
    preview.findChild<QAction *>(QStringLiteral("actFitPage"))->trigger();
    EXPECT_EQ(preview.Fit(), TGridPreview::TFit::Page);
    EXPECT_LT(preview.Zoom(), width);
    const double page = preview.Zoom();
    preview.findChild<QAction *>(QStringLiteral("actZoomIn"))->trigger();
    EXPECT_EQ(preview.Fit(), TGridPreview::TFit::None);
    // Zooming in multiplies the zoom by 1.25 and drops the fit mode; zooming out divides it back.
    EXPECT_DOUBLE_EQ(preview.Zoom(), page * 1.25);
    preview.findChild<QAction *>(QStringLiteral("actZoomOut"))->trigger();
    EXPECT_DOUBLE_EQ(preview.Zoom(), page);
    QLineEdit *zoom = preview.findChild<QComboBox *>(QStringLiteral("ZoomBox"))->lineEdit();
    zoom->setFocus();
    zoom->selectAll();
    zoom->insert(QStringLiteral("200%"));
    press(zoom, Qt::Key_Return);
    // The zoom counts per cent of the paper's real size, scaled by the screen's logical DPI over
    // 96: 200% at 144 DPI is 2 × 144 / 96 = 3.0.
    EXPECT_DOUBLE_EQ(preview.Zoom(), 2.0 * preview.logicalDpiX() / 96.0);
    // Zooming keeps the current page.
    EXPECT_EQ(preview.CurrentPage(), 17);

    // Esc closes it.
    preview.findChild<QAbstractScrollArea *>()->setFocus();
    // Esc on the page area closes the preview as rejected.
    key(Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.result(), QDialog::Rejected);
}

// A number typed into the zoom box is that percentage, typed key by key as
// a user does: the box must not complete "5" to one of its levels ("50%").
TEST_F(GridPrinting, ZoomTypedIntoTheZoomBoxIsThatPercentage)
{
    model.SetRows(1000);
    TGridPreview preview(&printer);
    preview.show();
    preview.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return preview.isActiveWindow(); }));
    QLineEdit *zoom = preview.findChild<QComboBox *>(QStringLiteral("ZoomBox"))->lineEdit();
    // The zoom value of one per cent at this screen's DPI.
    const double perCent = preview.logicalDpiX() / 96.0 / 100.0;
    const struct
    {
        const char *typed;
        double percent;
    } cases[] = {{"5", 5},        {"7", 7},       {"12", 12}, {"150", 150},
                 {"37.5%", 37.5}, {"1000", 1000}, {"2", 5}}; // the preview zooms out no further than 5 %
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        zoom->setFocus();
        zoom->selectAll();
        for (const QChar ch : QString::fromLatin1(c.typed)) {
            QKeyEvent down(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(zoom, &down);
            QKeyEvent up(QEvent::KeyRelease, ch.unicode(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(zoom, &up);
        }
        // Only a Return press is sent; the test expects it alone to commit the typed zoom.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(zoom, &enter);
        EXPECT_EQ(preview.Fit(), TGridPreview::TFit::None);
        EXPECT_DOUBLE_EQ(preview.Zoom(), c.percent * perCent);
    }
}

TEST_F(GridPrinting, PageRangeAndCopiesArePrintedInOrder)
{
    // 300 rows give at least three pages, enough for the range 2-3.
    model.SetRows(300);
    const int pages = printer.PageCount(pdf);
    ASSERT_GE(pages, 3);
    pdf.setPrintRange(QPrinter::PageRange);
    pdf.setPageRanges(QPageRanges::fromString(QStringLiteral("2-3")));
    pdf.setCopyCount(2);
    pdf.setCollateCopies(true);
    // The page numbers of the sheets printed, from their footers.
    const auto printedPages = [&] {
        QStringList numbers;
        if (!printer.Print(pdf).Printed)
            return numbers;
        // Takes the page number n from each sheet's "n / pages" footer.
        const QRegularExpression footer(QStringLiteral("(\\d+)\\s+/\\s+%1").arg(pages));
        for (int sheet = 1; sheet <= TPdfFile(PdfPath()).PageCount(); ++sheet)
            numbers.append(footer.match(PdfText(PdfPath(), sheet, sheet)).captured(1));
        return numbers;
    };
    EXPECT_EQ(printedPages(), (QStringList{"2", "3", "2", "3"}));
    pdf.setCollateCopies(false);
    // Collated copies repeat the whole range; uncollated copies repeat each page in turn.
    EXPECT_EQ(printedPages(), (QStringList{"2", "2", "3", "3"}));
}

TEST_F(GridPrinting, CancelledPdfJobLeavesNoFileAndTheOldFileAsItWas)
{
    // 50000 rows make the job long enough for the progress dialog to appear.
    model.SetRows(50000);
    for (const bool oldFile : {false, true}) {
        SCOPED_TRACE(oldFile ? "over an older file" : "new file");
        if (oldFile) {
            QFile old(PdfPath());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the older report");
        }
        QTimer cancel;
        // The timer is not single-shot, so it fires on every pass of the event loop inside Print
        // and cancels any progress dialog that is open.
        QObject::connect(&cancel, &QTimer::timeout, [] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *progress = qobject_cast<QProgressDialog *>(widget))
                    progress->cancel();
            }
        });
        cancel.start(0);
        const PrintJob::TOutcome outcome = printer.Print(pdf);
        EXPECT_TRUE(outcome.Cancelled);
        EXPECT_FALSE(outcome.Printed);
        EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(u'\n'));
        if (oldFile) {
            QFile old(PdfPath());
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("the older report"));
            // Only the older file is in the folder, so no partial or temporary file is left beside
            // it.
            EXPECT_EQ(Files(), QStringList{QStringLiteral("grid.pdf")});
        } else {
            EXPECT_EQ(Files(), QStringList());
        }
    }
}

TEST_F(GridPrinting, PreviewStartsFromThePrinterSetUp)
{
    model.SetRows(1000);
    PrintSetup::Printer().setPageOrientation(QPageLayout::Landscape);
    TGridPreview landscape(&printer);
    // The preview takes its orientation from Print setup when it is built.
    EXPECT_EQ(landscape.Printer().pageLayout().orientation(), QPageLayout::Landscape);
    pdf.setPageOrientation(QPageLayout::Landscape);
    // The preview counts the same pages as printing to a PDF of the same orientation.
    EXPECT_EQ(landscape.PageCount(), printer.PageCount(pdf));

    PrintSetup::Printer().setPageOrientation(QPageLayout::Portrait);
    TGridPreview portrait(&printer);
    EXPECT_EQ(portrait.Printer().pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_LT(portrait.PageCount(), landscape.PageCount());

    // Page setup edits the set-up and lays the pages out anew.
    TScriptedDialogs dialogs;
    dialogs->AnswerPrinterSetup(true);
    // The set-up is turned to landscape before the accepted Page setup, so the preview must take
    // up the set-up's current orientation after the dialog.
    PrintSetup::Printer().setPageOrientation(QPageLayout::Landscape);
    portrait.findChild<QAction *>(QStringLiteral("actPageSetup"))->trigger();
    EXPECT_EQ(dialogs->LastQuestion().kind, TScriptedDialogProvider::TKind::PrinterSetup);
    // Opened by the preview's own button, the dialog keeps its own title.
    EXPECT_EQ(dialogs->LastQuestion().caption, QString());
    EXPECT_EQ(portrait.Printer().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(portrait.PageCount(), landscape.PageCount());
}

// The grid's preview printed through Qt's own print dialog, into a PDF file
// of the test's folder or onto a print queue of a private CUPS scheduler.
class PreviewPrinting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(cups.Error().isEmpty()) << qPrintable(cups.Error());
        auto provider = std::make_unique<TRealPrintDialog>();
        dialogs = provider.get();
        // The provider that was installed before is kept so TearDown can put it back.
        FPrevious = DialogProvider::Install(std::move(provider));
        grid.setModel(&model);
        printer.SetDBGridEh(&grid);
        printer.SetBeforeGridText(QStringLiteral("<p align=\"center\"><b>Quorvel Report</b></p>"));
        printer.PageFooterLeftText().append(QStringLiteral("&[Page]  /  &[Pages]"));
        printer.SetOnError([this](const QString &message) { errors.append(message); });
    }

    void TearDown() override
    {
        PrintSetup::Reset();
        // An ASSERT in SetUp can return before Install, which leaves nothing to restore.
        if (FPrevious)
            DialogProvider::Install(std::move(FPrevious));
    }

    // Print setup sends every print to that queue, or into the PDF file
    // where it is ''.
    void SetUpPrinting(const QString &queue)
    {
        PrintSetup::Reset();
        QPrinter &setup = PrintSetup::Printer();
        if (queue.isEmpty()) {
            setup.setOutputFormat(QPrinter::PdfFormat);
            setup.setOutputFileName(PdfPath());
        } else {
            setup.setPrinterName(queue);
        }
    }

    // As many rows as fill that many pages of the set-up's paper.
    void FillPages(int pages)
    {
        const TGridPageLayout layout = printer.Layout(PrintSetup::Printer(), 0);
        // For two or more pages, one row more than the first pages hold: with first = 40, other =
        // 45 and three pages, 40 + 45 + 1 = 86 rows. One page needs only one row.
        model.SetRows(pages == 1 ? 1 : layout.FirstPageRows + (pages - 2) * layout.OtherPageRows + 1);
    }

    // Print on the preview, with `choose` run on the print dialog, which
    // then prints.
    static void Print(TGridPreview &preview, const std::function<void(QPrintDialog &)> &choose)
    {
        // The answer object lives until Print returns, so it is in place when the action opens the
        // print dialog.
        const auto answer = RealPrintDialog::Answer([&](QPrintDialog &dialog) {
            choose(dialog);
            return RealPrintDialog::TAnswer::Print;
        });
        preview.findChild<QAction *>(QStringLiteral("actPrint"))->trigger();
    }

    QString PdfPath() const { return dir.filePath(QStringLiteral("grid.pdf")); }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // Made before the scheduler, which sends the program's temporary files
    // to a folder of its own.
    QTemporaryDir dir;
    TPrivateCups cups;
    TRealPrintDialog *dialogs = nullptr; // owned by the dialog provider registry
    TCountingModel model{0};
    QTableView grid;
    TGridPrinter printer;
    QStringList errors;

private:
    std::unique_ptr<IDialogProvider> FPrevious;
};

// Pages chosen in the print dialog of which the grid has none: the user is
// told so, through the grid printer's error handler or else in a message
// box, and nothing is written: an older PDF file of that name stays as it
// was with nothing beside it, a queue gets no job and no spool file is left.
// The preview stays open, and its next print dialog opens on a choice that
// it shows as it is: all pages where the pages chosen hold none of the
// grid's, else the pages typed. The same choice again is told again, and
// printing as the dialog opens prints what it shows, never a page the user
// did not choose (Qt's dialog alone would show "7-9" of six pages as "from 6
// to 6", and "2,8" as "from 2 to 6").
TEST_F(PreviewPrinting, PageChoiceWithoutAPageOfTheGridIsToldAndWritesNothing)
{
    const QString told =
            QStringLiteral("No page of the document is among the pages chosen; nothing was printed.");
    // Builds a chooser that picks "pages", types the range and sets the page set: 0 for all, 1 for
    // odd, 2 for even.
    const auto typed = [](const QString &pages, int pageSet = 0) {
        return [pages, pageSet](QPrintDialog &dialog) {
            dialog.findChild<QAbstractButton *>(QStringLiteral("pagesRadioButton"))->setChecked(true);
            dialog.findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"))->setText(pages);
            // All, odd, even pages.
            dialog.findChild<QComboBox *>(QStringLiteral("pageSetCombo"))->setCurrentIndex(pageSet);
        };
    };
    const auto allPages = [](int pages) {
        QList<int> all;
        for (int page = 1; page <= pages; ++page)
            all.append(page);
        return all;
    };
    const struct
    {
        const char *what;
        QString queue; // '' for the PDF file
        int pages;
        std::function<void(QPrintDialog &)> choose;
        bool handler; // the grid printer has an error handler
        QString opensOn; // what the next print dialog shows
        QList<int> printed; // as that dialog opens
    } cases[] = {
            {"pages 7-9 of six into an existing PDF file", QString(), 6, typed(QStringLiteral("7-9")), true,
             QStringLiteral("all"), allPages(6)},
            {"pages 7-9 of six on a queue", TPrivateCups::Queue(), 6, typed(QStringLiteral("7-9")), false,
             QStringLiteral("all"), allPages(6)},
            {"even pages of one page on a queue", TPrivateCups::Queue(), 1,
             [](QPrintDialog &dialog) {
                 dialog.findChild<QComboBox *>(QStringLiteral("pageSetCombo"))->setCurrentIndex(2);
             },
             false, QStringLiteral("all"), allPages(1)},
            {"odd pages of 2,8 of six on a queue", TPrivateCups::Queue(), 6, typed(QStringLiteral("2,8"), 1),
             true, QStringLiteral("pages 2,8"), QList<int>{2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUpPrinting(c.queue);
        FillPages(c.pages);
        // Without a handler the message has to appear in a message box instead.
        if (c.handler)
            printer.SetOnError([this](const QString &message) { errors.append(message); });
        else
            printer.SetOnError(nullptr);
        // Output left by earlier cases is removed, so the checks below see only this case's files.
        QFile::remove(PdfPath());
        QFile::remove(cups.OutputFile());
        if (c.queue.isEmpty()) {
            QFile old(PdfPath());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the older report");
        }
        // The scheduler keeps earlier cases' jobs, so the check is against the count before this
        // case.
        const qsizetype jobs = cups.Jobs().size();

        TGridPreview preview(&printer);
        preview.show();
        ASSERT_EQ(preview.PageCount(), c.pages);
        // The second print opens on the choice the first one left, and the same choice must be
        // told again.
        for (const bool again : {false, true}) {
            SCOPED_TRACE(again ? "chosen again" : "chosen");
            dialogs->ClearQuestions();
            errors.clear();
            QString shown;
            Print(preview, [&](QPrintDialog &dialog) {
                shown = RealPrintDialog::PageChoice(dialog);
                c.choose(dialog);
            });
            EXPECT_EQ(shown, again ? c.opensOn : QStringLiteral("all")) << qPrintable(shown);
            EXPECT_TRUE(preview.isVisible());
            // The preview is neither closed nor accepted by a print that printed nothing.
            EXPECT_NE(preview.result(), QDialog::Accepted);
            const QStringList toHandler = errors;
            const QStringList inBoxes = dialogs->MessageTexts();
            // The message reaches exactly one place: the handler when set, a message box
            // otherwise.
            EXPECT_EQ(c.handler ? toHandler : inBoxes, QStringList{told})
                    << qPrintable(toHandler.join(u'\n')) << qPrintable(inBoxes.join(u'\n'));
            EXPECT_TRUE((c.handler ? inBoxes : toHandler).isEmpty());
            if (c.queue.isEmpty()) {
                QFile old(PdfPath());
                ASSERT_TRUE(old.open(QIODevice::ReadOnly));
                EXPECT_EQ(old.readAll(), QByteArray("the older report"));
            }
            // The folder holds only the older file for a PDF, and nothing for a queue.
            EXPECT_EQ(Files(), c.queue.isEmpty() ? QStringList{QStringLiteral("grid.pdf")} : QStringList());
            EXPECT_EQ(cups.Jobs().size(), jobs);
            EXPECT_FALSE(QFileInfo::exists(cups.OutputFile()));
            EXPECT_EQ(cups.ProgramTemporaryFiles(), QStringList());
        }

        // Printed as the dialog opens.
        errors.clear();
        dialogs->ClearQuestions();
        QString shown;
        // Printing the dialog as it opens must print what it shows.
        Print(preview, [&](QPrintDialog &dialog) { shown = RealPrintDialog::PageChoice(dialog); });
        EXPECT_EQ(shown, c.opensOn) << qPrintable(shown);
        EXPECT_FALSE(preview.isVisible());
        EXPECT_EQ(preview.result(), QDialog::Accepted);
        QString printed = PdfPath();
        if (!c.queue.isEmpty()) {
            // Waits for one job more than the count before this case.
            ASSERT_TRUE(cups.WaitForFinishedJobs(jobs + 1));
            printed = cups.Output().PdfFile;
            ASSERT_FALSE(printed.isEmpty());
        }
        // The page numbers read from the printed footers: all six pages after "7-9", and only page
        // 2 after "2,8" of six.
        EXPECT_EQ(FooterPages(printed, c.pages), c.printed);
        EXPECT_EQ(errors, QStringList());
        EXPECT_EQ(dialogs->MessageTexts(), QStringList());
    }
}

} // namespace
