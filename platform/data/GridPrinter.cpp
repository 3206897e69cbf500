/*
 * Lays a grid's visible columns out across a printer's pages, paints any one page on demand
 * straight from the grid's model, and prints the chosen pages as a streamed job.
 * TGridPrinter::Layout measures the paper, the fonts, the header sections and the title paragraph
 * once and stores them in a TGridPageLayout. Pages, FirstRow and RowsOn derive each page's rows
 * from two per-page row counts. PaintPage reads the model only for its page's rows, and only for
 * those inside the painter's clip. Print builds a layout, asks TJobPages which pages to emit, and
 * gives PrintJob::Run a callback that scales the painter and paints one page per sheet.
 */
#include "GridPrinter.h"

#include "DialogProvider.h"
#include "JobPages.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Pages are laid out in pixels of a 96 dpi screen, the unit of the grid's
// column widths, and scaled to the printer's resolution when painted. Fonts
// are therefore given in pixels.
constexpr double kLogicalDpi = 96.0;
constexpr int kCellPadding = 3;
constexpr int kGap = 8;

const QColor kTitleRowColor(236, 233, 216);
const QColor kGridLineColor(128, 128, 128);

// Gives a point-sized font a pixel size at 96 dpi, so it measures the same in layout pixels on
// every device: 8 pt becomes round(8*96/72) = 11 px, and never less than 1. A font that already
// has a pixel size is returned unchanged.
QFont PixelFont(QFont font)
{
    if (font.pixelSize() <= 0)
        font.setPixelSize(qMax(1, qRound(font.pointSizeF() * kLogicalDpi / 72.0)));
    return font;
}

// Each search resumes at the end of the text just inserted, so a value that contains its own
// placeholder is not replaced again. A width of 0 leaves the text width unset, which is enough
// when only the plain text is wanted.
std::unique_ptr<QTextDocument> TitleDocument(const QString &html, const QList<QPair<QString, QString>> &pairs,
                                             double width)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setHtml(html);
    for (const auto &[placeholder, value] : pairs) {
        if (placeholder.isEmpty())
            continue;
        QTextCursor found = document->find(placeholder);
        while (!found.isNull()) {
            found.insertText(value);
            found = document->find(placeholder, found);
        }
    }
    if (width > 0)
        document->setTextWidth(width);
    return document;
}

} // namespace

// Page 1 holds FirstPageRows and every later page OtherPageRows, rounded up: with 100 rows, 40 and
// 50, rest = 60 and pages = 1 + (60+49)/50 = 3. Zero rows still give one page, which carries the
// title and the column titles.
int TGridPageLayout::Pages() const
{
    if (Rows <= FirstPageRows)
        return 1;
    const qint64 rest = Rows - FirstPageRows;
    return static_cast<int>(1 + (rest + OtherPageRows - 1) / OtherPageRows);
}

// In the example, page 3 starts at row 40 + 50 = 90. The result is clamped to Rows, so a page past
// the end starts at the end.
int TGridPageLayout::FirstRow(int page) const
{
    if (page <= 1)
        return 0;
    const qint64 first = FirstPageRows + static_cast<qint64>(page - 2) * OtherPageRows;
    return static_cast<int>(qMin<qint64>(first, Rows));
}

// The last page holds the remainder: page 3 of the example holds min(50, 100 - 90) = 10 rows.
// Pages outside the range hold none.
int TGridPageLayout::RowsOn(int page) const
{
    if (page < 1 || page > Pages())
        return 0;
    return qMin(page == 1 ? FirstPageRows : OtherPageRows, Rows - FirstRow(page));
}

void TGridPageLayout::PaintPage(QPainter &painter, int page) const
{
    const QAbstractItemModel *model = Model.data();
    const int pages = Pages();
    // Without clipping the whole page counts as visible, and these bounds let every clip test
    // below pass.
    double clipTop = -1e300;
    double clipBottom = 1e300;
    if (painter.hasClipping()) {
        const QRectF clip = painter.clipBoundingRect();
        clipTop = clip.top();
        clipBottom = clip.bottom();
    }

    double top = 0;
    // The title appears on page 1 only. It is drawn only when the clip reaches above its bottom,
    // but its height always pushes the grid down.
    if (page == 1 && TitleHeight > 0) {
        if (clipTop < TitleHeight && Title)
            Title->drawContents(&painter);
        top = TitleHeight;
    }
    // Layout fits the columns to the page width, so this is the page width, or 0 when there are no
    // columns.
    const double right = Columns.empty() ? 0 : Columns.back().Left + Columns.back().Width;
    const double titleTop = top;

    // Column titles.
    painter.setFont(CellFont);
    painter.fillRect(QRectF(0, top, right, RowHeight), kTitleRowColor);
    painter.setPen(Qt::black);
    for (const TColumn &column : Columns) {
        const QRectF cell(column.Left, top, column.Width, RowHeight);
        const QString title =
                model ? model->headerData(column.Section, Qt::Horizontal).toString() : QString();
        painter.drawText(cell.adjusted(kCellPadding, 0, -kCellPadding, 0), Qt::AlignCenter, title);
    }
    top += RowHeight;

    // The page's rows that the grid still has, and of them those in the clip.
    const int first = FirstRow(page);
    // Rows was fixed when the layout was made, and the model may have lost rows since. Bounding by
    // rowCount leaves those rows blank instead of reading past the model. A model that is gone
    // gives 0 rows, so the loops below, which use model, do not run.
    const int rows = model ? qBound(0, model->rowCount() - first, RowsOn(page)) : 0;
    // Maps a y to a row index on this page, clamped to [0, rows]: with top 30, RowHeight 20 and y
    // 75, (75-30)/20 = 2.25 gives row 2.
    const auto rowAt = [&](double y) {
        return static_cast<int>(qBound(0.0, (y - top) / RowHeight, static_cast<double>(rows)));
    };
    const int from = rowAt(clipTop);
    // The +1 includes the row cut by the clip's bottom edge; qMax keeps the range from being
    // negative.
    const int to = qMax(from, qMin(rows, rowAt(clipBottom) + 1));

    // Backgrounds first, a run of equal cells at a time, then the texts, then
    // the lines: each change of pen or brush costs a printer as much as a
    // cell.
    for (int row = from; row < to; ++row) {
        const double y = top + row * RowHeight;
        // Adjacent columns with equal brushes are filled as one rectangle. The run is flushed when
        // the brush changes and at the row's end. Runs without a brush are never filled.
        QBrush run;
        double runLeft = 0;
        double runRight = 0;
        for (const TColumn &column : Columns) {
            const QVariant background =
                    model->data(model->index(first + row, column.Section), Qt::BackgroundRole);
            const QBrush brush = background.canConvert<QBrush>() ? background.value<QBrush>() : QBrush();
            if (brush != run) {
                if (run.style() != Qt::NoBrush)
                    painter.fillRect(QRectF(runLeft, y, runRight - runLeft, RowHeight), run);
                run = brush;
                runLeft = column.Left;
            }
            runRight = column.Left + column.Width;
        }
        if (run.style() != Qt::NoBrush)
            painter.fillRect(QRectF(runLeft, y, runRight - runLeft, RowHeight), run);
    }
    for (int row = from; row < to; ++row) {
        const double y = top + row * RowHeight;
        for (const TColumn &column : Columns) {
            const QModelIndex index = model->index(first + row, column.Section);
            const QString text = model->data(index, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QVariant alignment = model->data(index, Qt::TextAlignmentRole);
            // Cells without an alignment from the model are left-aligned and vertically centred.
            // TextSingleLine keeps embedded newlines from spilling out of the row.
            const int flags = alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
            const QRectF cell(column.Left + kCellPadding, y, column.Width - 2 * kCellPadding, RowHeight);
            painter.drawText(cell, flags | Qt::TextSingleLine, text);
        }
    }

    QList<QLineF> lines;
    // Vertical lines span every remaining row of the page, while horizontal row lines are drawn
    // only for the rows in the clip. The two top lines are always drawn.
    const double bottom = top + rows * RowHeight;
    lines.append(QLineF(0, titleTop, right, titleTop));
    lines.append(QLineF(0, top, right, top));
    for (int row = from; row < to; ++row)
        lines.append(QLineF(0, top + (row + 1) * RowHeight, right, top + (row + 1) * RowHeight));
    for (const TColumn &column : Columns)
        lines.append(QLineF(column.Left, titleTop, column.Left, bottom));
    lines.append(QLineF(right, titleTop, right, bottom));
    // Width 0 gives a cosmetic pen: one device pixel wide, whatever the painter's scale.
    painter.setPen(QPen(kGridLineColor, 0));
    painter.drawLines(lines);

    // Footer lines: left and right, from the bottom of the page up.
    if (FooterHeight <= 0 || clipBottom < Page.height() - FooterHeight)
        return;
    painter.setFont(FooterFont);
    painter.setPen(Qt::black);
    const double lineHeight = QFontMetricsF(FooterFont).height();
    // FooterHeight includes kGap, so adding it back leaves the gap above the first footer line,
    // and the last line ends at the bottom of the printable area.
    const double footerTop = Page.height() - FooterHeight + kGap;
    for (int line = 0; line < FooterLeft.size(); ++line)
        painter.drawText(QRectF(0, footerTop + line * lineHeight, Page.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         TGridPrinter::ReplacePageMacros(FooterLeft[line], page, pages));
    for (int line = 0; line < FooterRight.size(); ++line)
        painter.drawText(QRectF(0, footerTop + line * lineHeight, Page.width(), lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter,
                         TGridPrinter::ReplacePageMacros(FooterRight[line], page, pages));
}

TGridPrinter::TGridPrinter(QObject *parent) : QObject(parent)
{
    FFooterFont = QFont(QStringLiteral("Tahoma"));
    FFooterFont.setPixelSize(11);
}

TGridPrinter::~TGridPrinter() = default;

QString TGridPrinter::TitleText() const
{
    return TitleDocument(FBeforeGridText, FSubstitutes, 0)->toPlainText();
}

QString TGridPrinter::ReplacePageMacros(const QString &text, int page, int pages)
{
    QString result = text;
    result.replace(QStringLiteral("&[Pages]"), QString::number(pages));
    result.replace(QStringLiteral("&[Page]"), QString::number(page));
    return result;
}

TGridPageLayout TGridPrinter::Layout(const QPrinter &printer, int rows) const
{
    TGridPageLayout layout;
    // For example, a 600 dpi printer gives 6.25 printer pixels per layout pixel.
    layout.Scale = printer.resolution() / kLogicalDpi;
    const QPageLayout pageLayout = printer.pageLayout();
    const QRect paint = pageLayout.paintRectPixels(printer.resolution());
    const QRect full = pageLayout.fullRectPixels(printer.resolution());
    layout.Page = QSizeF(paint.width(), paint.height()) / layout.Scale;
    // Paper is offset by the printable area's margins, so that (0, 0) stays the printable area's
    // top-left corner; it is then converted to layout pixels.
    layout.Paper = QRectF(-paint.left(), -paint.top(), full.width(), full.height());
    layout.Paper = QRectF(layout.Paper.topLeft() / layout.Scale, layout.Paper.size() / layout.Scale);

    const QAbstractItemModel *model = FGrid ? FGrid->model() : nullptr;
    layout.Model = model;
    layout.CellFont = PixelFont(FGrid ? FGrid->font() : QApplication::font());
    layout.FooterFont = PixelFont(FFooterFont);
    layout.FooterLeft = FFooterLeft;
    layout.FooterRight = FFooterRight;
    layout.RowHeight = QFontMetricsF(layout.CellFont).height() + 2 * kCellPadding;
    const int footerLines = static_cast<int>(qMax(FFooterLeft.size(), FFooterRight.size()));
    layout.FooterHeight =
            footerLines > 0 ? footerLines * QFontMetricsF(layout.FooterFont).height() + kGap : 0;

    if (model) {
        const QHeaderView *header = FGrid->horizontalHeader();
        double total = 0;
        // Walking visual positions keeps the on-screen column order. Hidden and zero-width
        // sections get no column.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int section = header->logicalIndex(visual);
            if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                continue;
            layout.Columns.push_back({section, 0, static_cast<double>(header->sectionSize(section))});
            total += header->sectionSize(section);
        }
        // Fitted to the page width by the column widths.
        const double factor = total > 0 ? layout.Page.width() / total : 1;
        double left = 0;
        for (TGridPageLayout::TColumn &column : layout.Columns) {
            column.Left = left;
            column.Width *= factor;
            left += column.Width;
        }
        layout.Rows = model->rowCount();
    }
    // A caller can fix the row count, as the preview does with the rows it opened with, instead of
    // using the model's current count.
    if (rows >= 0)
        layout.Rows = rows;

    layout.Title = TitleDocument(FBeforeGridText, FSubstitutes, layout.Page.width());
    layout.TitleHeight = layout.Title->isEmpty() ? 0 : layout.Title->size().height() + kGap;
    // The body is the height left after the footer and the column-title row. With a body of 900, a
    // title of 100 and rows of 20, page 1 holds 40 rows and the other pages 45. The qMax keeps at
    // least one row per page, which also keeps Pages from dividing by zero.
    const double body = layout.Page.height() - layout.FooterHeight - layout.RowHeight;
    layout.FirstPageRows = qMax(1, static_cast<int>((body - layout.TitleHeight) / layout.RowHeight));
    layout.OtherPageRows = qMax(1, static_cast<int>(body / layout.RowHeight));
    return layout;
}

int TGridPrinter::PageCount(const QPrinter &printer) const
{
    return Layout(printer).Pages();
}

PrintJob::TOutcome TGridPrinter::Print(QPrinter &printer, QWidget *parent, int rows)
{
    const TGridPageLayout layout = Layout(printer, rows);
    // TJobPages turns the printer's page range and odd/even choice into the grid pages to print. A
    // choice that holds none of them leaves a count of 0.
    const TJobPages pages(printer, layout.Pages());
    if (pages.Count() == 0) {
        // Told like any failure, so that the user can choose again.
        PrintJob::TOutcome outcome;
        outcome.Error = TJobPages::NoPageChosen();
        ReportError(outcome.Error, parent);
        return outcome;
    }
    // The queue lists the job under the grid's title.
    printer.setDocName(TitleText());
    // The guard turns null if this object is destroyed while the job runs, and the error is then
    // not reported through it.
    const QPointer<TGridPrinter> self(this);
    const PrintJob::TOutcome outcome = PrintJob::Run(
            printer, 1, pages.Count(),
            [&](QPainter &painter, int sheet) {
                painter.scale(layout.Scale, layout.Scale);
                layout.PaintPage(painter, pages.PageAt(sheet - 1));
            },
            parent, TitleText());
    if (!outcome.Error.isEmpty() && self)
        ReportError(outcome.Error, parent);
    return outcome;
}

void TGridPrinter::ReportError(const QString &message, QWidget *parent) const
{
    if (FOnError)
        FOnError(message);
    else
        DialogProvider::Current().MessageBox(parent, message, QString(), MessageBoxFlags::MB_ICONSTOP);
}
