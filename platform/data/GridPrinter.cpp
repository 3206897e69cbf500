#include "GridPrinter.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Pages are laid out in pixels of a 96 dpi screen, the unit of the grid's
// column widths, and scaled to the printer's resolution when painted. Fonts
// are therefore given in pixels.
constexpr double kLogicalDpi = 96.0;
constexpr int kCellPadding = 3;
constexpr int kGap = 8;

QFont PixelFont(QFont font)
{
    if (font.pixelSize() <= 0)
        font.setPixelSize(qMax(1, qRound(font.pointSizeF() * kLogicalDpi / 72.0)));
    return font;
}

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

struct TGridPrinter::TLayout
{
    double scale = 1; // device pixels per logical pixel
    QRectF page; // logical
    struct TColumn
    {
        int section;
        double left;
        double width;
    };
    std::vector<TColumn> columns;
    QFont cellFont;
    QFont footerFont;
    double rowHeight = 0;
    double footerHeight = 0;
    std::unique_ptr<QTextDocument> title;
    double titleHeight = 0;
    int rows = 0;
    int firstPageRows = 1;
    int otherPageRows = 1;

    int Pages() const
    {
        if (rows <= firstPageRows)
            return 1;
        return 1 + (rows - firstPageRows + otherPageRows - 1) / otherPageRows;
    }
};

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

TGridPrinter::TLayout TGridPrinter::Layout(QPrinter &printer) const
{
    TLayout layout;
    layout.scale = printer.resolution() / kLogicalDpi;
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    layout.page = QRectF(0, 0, paint.width() / layout.scale, paint.height() / layout.scale);

    const QAbstractItemModel *model = FGrid ? FGrid->model() : nullptr;
    layout.cellFont = PixelFont(FGrid ? FGrid->font() : QApplication::font());
    layout.footerFont = PixelFont(FFooterFont);
    layout.rowHeight = QFontMetricsF(layout.cellFont).height() + 2 * kCellPadding;
    const int footerLines = static_cast<int>(qMax(FFooterLeft.size(), FFooterRight.size()));
    layout.footerHeight =
            footerLines > 0 ? footerLines * QFontMetricsF(layout.footerFont).height() + kGap : 0;

    if (model) {
        const QHeaderView *header = FGrid->horizontalHeader();
        double total = 0;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int section = header->logicalIndex(visual);
            if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                continue;
            layout.columns.push_back({section, 0, static_cast<double>(header->sectionSize(section))});
            total += header->sectionSize(section);
        }
        // Fitted to the page width by the column widths.
        const double factor = total > 0 ? layout.page.width() / total : 1;
        double left = 0;
        for (TLayout::TColumn &column : layout.columns) {
            column.left = left;
            column.width *= factor;
            left += column.width;
        }
        layout.rows = model->rowCount();
    }

    layout.title = TitleDocument(FBeforeGridText, FSubstitutes, layout.page.width());
    layout.titleHeight = layout.title->isEmpty() ? 0 : layout.title->size().height() + kGap;
    const double body = layout.page.height() - layout.footerHeight - layout.rowHeight;
    layout.firstPageRows = qMax(1, static_cast<int>((body - layout.titleHeight) / layout.rowHeight));
    layout.otherPageRows = qMax(1, static_cast<int>(body / layout.rowHeight));
    return layout;
}

int TGridPrinter::PageCount(QPrinter &printer) const
{
    return Layout(printer).Pages();
}

void TGridPrinter::Print(QPrinter &printer) const
{
    const TLayout layout = Layout(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    painter.scale(layout.scale, layout.scale);
    const QAbstractItemModel *model = FGrid ? FGrid->model() : nullptr;
    const int pages = layout.Pages();
    const QPen gridPen(QColor(128, 128, 128), 0);
    int row = 0;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            printer.newPage();
        double top = 0;
        if (page == 1 && layout.titleHeight > 0) {
            layout.title->drawContents(&painter);
            top = layout.titleHeight;
        }

        // Column titles.
        painter.setFont(layout.cellFont);
        painter.setPen(gridPen);
        for (const TLayout::TColumn &column : layout.columns) {
            const QRectF cell(column.left, top, column.width, layout.rowHeight);
            painter.fillRect(cell, QColor(236, 233, 216));
            painter.drawRect(cell);
            painter.setPen(Qt::black);
            painter.drawText(cell.adjusted(kCellPadding, 0, -kCellPadding, 0), Qt::AlignCenter,
                             model->headerData(column.section, Qt::Horizontal).toString());
            painter.setPen(gridPen);
        }
        top += layout.rowHeight;

        const int pageRows = page == 1 ? layout.firstPageRows : layout.otherPageRows;
        for (int i = 0; i < pageRows && row < layout.rows; ++i, ++row) {
            for (const TLayout::TColumn &column : layout.columns) {
                const QModelIndex index = model->index(row, column.section);
                const QRectF cell(column.left, top, column.width, layout.rowHeight);
                const QVariant background = model->data(index, Qt::BackgroundRole);
                if (background.canConvert<QBrush>())
                    painter.fillRect(cell, background.value<QBrush>());
                painter.setPen(gridPen);
                painter.drawRect(cell);
                painter.setPen(Qt::black);
                const QVariant alignment = model->data(index, Qt::TextAlignmentRole);
                const int flags =
                        alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
                painter.save();
                painter.setClipRect(cell);
                painter.drawText(cell.adjusted(kCellPadding, 0, -kCellPadding, 0), flags | Qt::TextSingleLine,
                                 model->data(index, Qt::DisplayRole).toString());
                painter.restore();
            }
            top += layout.rowHeight;
        }

        // Footer lines: left and right, from the bottom of the page up.
        painter.setFont(layout.footerFont);
        painter.setPen(Qt::black);
        const double lineHeight = QFontMetricsF(layout.footerFont).height();
        const double footerTop = layout.page.height() - layout.footerHeight + kGap;
        for (int line = 0; line < FFooterLeft.size(); ++line)
            painter.drawText(QRectF(0, footerTop + line * lineHeight, layout.page.width(), lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             ReplacePageMacros(FFooterLeft[line], page, pages));
        for (int line = 0; line < FFooterRight.size(); ++line)
            painter.drawText(QRectF(0, footerTop + line * lineHeight, layout.page.width(), lineHeight),
                             Qt::AlignRight | Qt::AlignVCenter,
                             ReplacePageMacros(FFooterRight[line], page, pages));
    }
    painter.end();
}

void TGridPrinter::Preview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, FGrid ? FGrid->window() : nullptr);
    dialog.resize(900, 700);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { Print(*target); });
    dialog.exec();
}
